// The Project Settings dialog's row: the label column is 120 units wide with
// the control 8 units after it, both centred across the row, and a label
// with a help text carries it as a tooltip.
#include <gtest/gtest.h>

#include "editor/inspector/inspector_tips.h"
#include "editor/inspector_view/inspector_rows.h"
#include "orvel/widgets/button.h"
#include "support/editor/editor_window.h"

namespace {

using namespace ambervane_editor;

TEST(SettingRow, LabelColumnThenTheControlCentredAcross) {
  struct Row {
    const char* what;
    const char* label;
    float controlPadding;  // a control taller or shorter than the label
    bool tip;              // the label has a help text
  } rows[] = {
      {"a control taller than the label, a label with help", "Position", 20, true},
      {"a control as short as a button, a label without help", "No Such Setting Label", 1, false},
  };
  for (const Row& r : rows) {
    ASSERT_EQ(!Inspector_TipText(r.label, {}).empty(), r.tip) << r.what;
    test_support::Editor_Window w(600, 200);
    w.build = [&] {
      RowTip_Reset();
      orvel::View control = orvel::button(&w.ctx, "OK", Msg_Make(Action_Msg{Action::Tool_Move}),
                                          {.id = orvel::widget_id_from_text("ctl"), .padding = {6, r.controlPadding}});
      return orvel::col({settingRow(&w.ctx, r.label, control)}, 0, 0);
    };
    w.two_frames();
    orvel::Rect ctl = w.rect_of("ctl");
    EXPECT_FLOAT_EQ(ctl.x, 128) << r.what;
    EXPECT_EQ(w.laid_out("row-tip-1"), r.tip) << r.what;
    if (r.tip) {
      orvel::Rect label = w.rect_of("row-tip-1");
      EXPECT_FLOAT_EQ(label.x, 0) << r.what;
      EXPECT_NEAR(label.y + label.h / 2, ctl.y + ctl.h / 2, 0.5f) << r.what;
    }
  }
}

}  // namespace
