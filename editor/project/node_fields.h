// Per-field metadata of the node record and its settings records, taken from
// the engine's field tables: the attribute name(s) that store a field and the
// kinds that use it. The scene writer and the conversion from scene data use
// these so that names cannot differ from the reader's.
#pragma once

#include <string_view>

#include "engine/records/scene_node_fields.h"

namespace ambervane_editor_node_record {
using namespace ambervane;

struct FieldMeta {
  std::string_view attr;
  std::string_view attr2;
  KindMask kinds;
};

#define AMBERVANE_EDITOR_FIELD_META_(field, Type, def, attr, attr2, form, lo, hi, kinds, wr) \
  inline constexpr FieldMeta field{attr, attr2, kinds};

namespace node_attr {
AMBERVANE_SCENE_NODE_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace audio_attr {
AMBERVANE_AUDIO_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace light_attr {
AMBERVANE_LIGHT_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace nav_attr {
AMBERVANE_NAV_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace camera_attr {
AMBERVANE_CAMERA_TOOL_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace line_attr {
AMBERVANE_LINE_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace touch_attr {
AMBERVANE_TOUCH_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace ui_attr {
AMBERVANE_UI_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace dialogue_attr {
AMBERVANE_DIALOGUE_BOX_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace ik_attr {
AMBERVANE_IK_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace tilemap_attr {
AMBERVANE_TILE_MAP_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace ldtk_attr {
AMBERVANE_LDTK_LEVEL_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace animator_attr {
AMBERVANE_ANIMATOR_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace sm_attr {
AMBERVANE_STATE_MACHINE_SETTINGS_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}
namespace mesh_attr {
AMBERVANE_MESH_DATA_FIELDS(AMBERVANE_EDITOR_FIELD_META_)
}

}  // namespace ambervane_editor_node_record
