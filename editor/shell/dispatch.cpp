// applyMsg: offers a message to the tool that owns its family (a fixed chain
// of handlers, looked up through a tag -> owner table built from the message
// table) and handles the application core's own families itself.
#include "editor/shell/dispatch.h"

#include "editor/store/console_log.h"
#include "editor/inspector/inspector_edit.h"
#include "editor/session/component_cases.h"
#include "editor/viewport/viewport_update.h"
#include "editor/store/tool_handlers.h"

namespace ambervane_editor {

namespace {

constexpr TagRange kContextMenu[] = {{354, 365}};
constexpr TagRange kViewportTools[] = {{367, 371}};
constexpr TagRange kSettingsDialog[] = {{148, 168}, {227, 234}};
constexpr TagRange kSession[] = {{48, 48}, {61, 69}};
constexpr TagRange kProjectArchive[] = {{70, 74}};
constexpr TagRange kGit[] = {{173, 182}};
constexpr TagRange kLDtk[] = {{183, 183}, {222, 224}};
constexpr TagRange kAseprite[] = {{225, 226}};
constexpr TagRange kTileMap[] = {{184, 184}};
constexpr TagRange kTilePaint[] = {{185, 193}};
constexpr TagRange kTimeline[] = {{194, 194}, {219, 221}, {366, 366}};
constexpr TagRange kUI[] = {{195, 195}};
constexpr TagRange kLight[] = {{196, 196}, {209, 209}};
constexpr TagRange kTouch[] = {{197, 197}};
constexpr TagRange kNodeScripts[] = {{241, 243}};
constexpr TagRange kAssetImport[] = {{244, 248}};
constexpr TagRange kAtlas[] = {{249, 254}};
constexpr TagRange kSkeleton[] = {{255, 258}};
constexpr TagRange kDialogue[] = {{259, 261}};
constexpr TagRange kPlugins[] = {{263, 267}};
constexpr TagRange kDialogueBox[] = {{262, 262}};
constexpr TagRange kLine[] = {{198, 198}};
constexpr TagRange kShader[] = {{199, 201}};
constexpr TagRange kNav[] = {{202, 202}};
constexpr TagRange kLive[] = {{206, 208}};
constexpr TagRange kStates[] = {{203, 203}, {205, 205}};
constexpr TagRange kCameraTools[] = {{204, 204}};
constexpr TagRange kSceneFlow[] = {{102, 103}};
constexpr TagRange kTheme[] = {{210, 213}};
constexpr TagRange kMaterial[] = {{214, 215}};
constexpr TagRange kTrace[] = {{216, 218}};
constexpr TagRange kProjectSettings[] = {{92, 101}, {104, 110}, {117, 131}, {316, 328}};
constexpr TagRange kSceneSettings[] = {{1, 4}};
constexpr TagRange kAnim[] = {{329, 346}};
constexpr TagRange kCodeTabs[] = {{49, 60}};
constexpr TagRange kMixer[] = {{298, 303}};
constexpr TagRange kBusEffects[] = {{304, 308}};
constexpr TagRange kMusicLayers[] = {{309, 311}};

// applyMsg's own cases: workspace, viewport, scene tree, inspector, asset
// browser, node events, scripts, components and the Add Node dialog.
constexpr TagRange kOwn[] = {{5, 21},    {23, 47},   {75, 91},   {111, 116}, {132, 138}, {140, 147},
                             {169, 172}, {235, 240}, {268, 268}, {270, 297}, {312, 315}, {347, 353}};

#define AMBERVANE_ENTRY_(fn, ret, ranges) \
  HandlerEntry { #fn, fn, ret, ranges, std::size(ranges) }
const std::array<HandlerEntry, kHandlerCount> kChain = {
    AMBERVANE_ENTRY_(ContextMenu_Update, true, kContextMenu),
    AMBERVANE_ENTRY_(ViewportTools_Update, false, kViewportTools),
    AMBERVANE_ENTRY_(SettingsDialog_Update, true, kSettingsDialog),
    AMBERVANE_ENTRY_(Session_Update, true, kSession),
    AMBERVANE_ENTRY_(ProjectArchive_Update, true, kProjectArchive),
    AMBERVANE_ENTRY_(Git_Update, true, kGit),
    AMBERVANE_ENTRY_(LDtkEdit_Update, true, kLDtk),
    AMBERVANE_ENTRY_(AsepriteEdit_Update, true, kAseprite),
    AMBERVANE_ENTRY_(TileMapEdit_Update, true, kTileMap),
    AMBERVANE_ENTRY_(TilePaint_Update, false, kTilePaint),
    AMBERVANE_ENTRY_(Timeline_Update, true, kTimeline),
    AMBERVANE_ENTRY_(UIEdit_Update, false, kUI),
    AMBERVANE_ENTRY_(LightEdit_Update, false, kLight),
    AMBERVANE_ENTRY_(TouchEdit_Update, false, kTouch),
    AMBERVANE_ENTRY_(NodeScripts_Update, true, kNodeScripts),
    AMBERVANE_ENTRY_(AssetImport_Update, true, kAssetImport),
    AMBERVANE_ENTRY_(AtlasEdit_Update, false, kAtlas),
    AMBERVANE_ENTRY_(SkeletonEdit_Update, false, kSkeleton),
    AMBERVANE_ENTRY_(DialogueEdit_Update, false, kDialogue),
    AMBERVANE_ENTRY_(Plugins_Update, true, kPlugins),
    AMBERVANE_ENTRY_(DialogueBoxEdit_Update, false, kDialogueBox),
    AMBERVANE_ENTRY_(LineEdit_Update, false, kLine),
    AMBERVANE_ENTRY_(ShaderEdit_Update, true, kShader),
    AMBERVANE_ENTRY_(NavEdit_Update, false, kNav),
    AMBERVANE_ENTRY_(Live_Update, false, kLive),
    AMBERVANE_ENTRY_(States_Update, false, kStates),
    AMBERVANE_ENTRY_(CameraTools_Update, false, kCameraTools),
    AMBERVANE_ENTRY_(SceneFlowEdit_Update, false, kSceneFlow),
    AMBERVANE_ENTRY_(ThemeEdit_Update, false, kTheme),
    AMBERVANE_ENTRY_(MaterialEdit_Update, false, kMaterial),
    AMBERVANE_ENTRY_(TraceEdit_Update, false, kTrace),
    AMBERVANE_ENTRY_(ProjectSettings_Update, true, kProjectSettings),
    AMBERVANE_ENTRY_(SceneSettings_Update, false, kSceneSettings),
    AMBERVANE_ENTRY_(AnimEdit_Update, true, kAnim),
    AMBERVANE_ENTRY_(CodeTabs_Update, true, kCodeTabs),
    AMBERVANE_ENTRY_(Mixer_Update, false, kMixer),
    AMBERVANE_ENTRY_(BusEffects_Update, false, kBusEffects),
    AMBERVANE_ENTRY_(MusicLayers_Update, false, kMusicLayers),
};
#undef AMBERVANE_ENTRY_

// The owner of each family: its handler's place in the chain, applyMsg, or nobody.
constexpr int familyOwner(MsgFamily f) {
  switch (f) {
    case MsgFamily::ContextMenu: return 0;
    case MsgFamily::ViewportTools: return 1;
    case MsgFamily::SettingsDialog: return 2;
    case MsgFamily::Session: return 3;
    case MsgFamily::ProjectArchive: return 4;
    case MsgFamily::Git: return 5;
    case MsgFamily::LDtkEdit: return 6;
    case MsgFamily::AsepriteEdit: return 7;
    case MsgFamily::TileMapEdit: return 8;
    case MsgFamily::TilePaint: return 9;
    case MsgFamily::Timeline: return 10;
    case MsgFamily::UIEdit: return 11;
    case MsgFamily::LightEdit: return 12;
    case MsgFamily::TouchEdit: return 13;
    case MsgFamily::NodeScripts: return 14;
    case MsgFamily::AssetImport: return 15;
    case MsgFamily::AtlasEdit: return 16;
    case MsgFamily::SkeletonEdit: return 17;
    case MsgFamily::DialogueEdit: return 18;
    case MsgFamily::Plugins: return 19;
    case MsgFamily::DialogueBoxEdit: return 20;
    case MsgFamily::LineEdit: return 21;
    case MsgFamily::ShaderEdit: return 22;
    case MsgFamily::NavEdit: return 23;
    case MsgFamily::Live: return 24;
    case MsgFamily::States: return 25;
    case MsgFamily::CameraTools: return 26;
    case MsgFamily::SceneFlowEdit: return 27;
    case MsgFamily::ThemeEdit: return 28;
    case MsgFamily::MaterialEdit: return 29;
    case MsgFamily::TraceEdit: return 30;
    case MsgFamily::ProjectSettings: return 31;
    case MsgFamily::SceneSettings: return 32;
    case MsgFamily::AnimEdit: return 33;
    case MsgFamily::CodeTabs: return 34;
    case MsgFamily::Mixer: return 35;
    case MsgFamily::BusEffects: return 36;
    case MsgFamily::MusicLayers: return 37;
    case MsgFamily::Workspace:
    case MsgFamily::Viewport:
    case MsgFamily::Tree:
    case MsgFamily::Inspector:
    case MsgFamily::Browser:
    case MsgFamily::Events:
    case MsgFamily::Scripts:
    case MsgFamily::Components:
    case MsgFamily::AddNode: return kOwnerApplyMsg;
    case MsgFamily::WakeUp:
    case MsgFamily::None:
    case MsgFamily::Count: return kOwnerNobody;
  }
  return kOwnerNobody;
}

struct OwnerTable {
  std::array<uint8_t, kMsgTagCount + 1> owner{};
};
const OwnerTable& ownerTable() {
  static const OwnerTable t = [] {
    OwnerTable o;
    for (int tag = 0; tag <= kMsgTagCount; ++tag)
      o.owner[size_t(tag)] = uint8_t(familyOwner(Msg_TagFamily(uint16_t(tag))));
    return o;
  }();
  return t;
}

// The animation editor also takes a number typed into an animation field of
// a read-only source (and drops it). Its editor is not built, so it edits
// nothing and nothing is read-only.
bool animEditTakesNumber(const State&, const Msg&) { return false; }

Command applyOwn(State& s, const Msg& m) {
  switch (Msg_TagFamily(m.tag)) {
    case MsgFamily::Workspace: return Workspace_Update(s, m);
    case MsgFamily::Tree: return Tree_Update(s, m);
    case MsgFamily::Inspector: return Inspector_Apply(s, m);
    case MsgFamily::Browser: return Browser_Update(s, m);
    case MsgFamily::Viewport: return Viewport_Apply(s, m);
    case MsgFamily::Events: Tool_NotBuilt(s, m, "Node events and listeners"); return {};
    case MsgFamily::Scripts:
      if (const auto* x = Msg_Get<Script_Prop_Changed>(m))
        ScriptProp_Apply(s, *x);
      else
        Tool_NotBuilt(s, m, "Scripts and data resources");
      return {};
    case MsgFamily::Components: return Components_Apply(s, m);
    case MsgFamily::AddNode: return AddNode_Update(s, m);
    default: return {};
  }
}


}  // namespace

const std::array<HandlerEntry, kHandlerCount>& Dispatch_Chain() { return kChain; }

int Dispatch_Owner(uint16_t tag) {
  if (tag > kMsgTagCount) return kOwnerNobody;
  return ownerTable().owner[tag];
}

std::pair<const TagRange*, size_t> Dispatch_OwnTags() { return {kOwn, std::size(kOwn)}; }

Command applyMsg(State& s, const Msg& m) {
  if (m.tag == 86 && animEditTakesNumber(s, m)) return {};
  int owner = Dispatch_Owner(m.tag);
  if (owner < kHandlerCount) {
    const HandlerEntry& h = kChain[size_t(owner)];
    Command cmd;
    if (h.fn(s, m, cmd) && h.returnsCommand) return cmd;
    return {};
  }
  if (owner == kOwnerApplyMsg) return applyOwn(s, m);
  return {};  // wake-up messages change nothing
}

}  // namespace ambervane_editor
