// Type records of the in-game UI node kinds: labels, menus, controls, touch controls and dialogue boxes.
#include "engine/core/kind_types.h"
#include "engine/ui/ui_nodes.h"

// Kinds embed their base as the first member; offsets of later members are
// what the event listing needs, and the compiler lays these records out in
// declaration order.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace ambervane {

namespace {

// An animator keys a label's text and colour by these names.
const FieldInfo LABEL_FIELDS[] = {
    AMBERVANE_EMBED(Label, node, Node),
    AMBERVANE_VALUE(Label, text, "text", Value_Text_Type),
    AMBERVANE_VALUE(Label, color, "color", Value_Color_Type),
};
const FieldInfo MENU_FIELDS[] = {
    AMBERVANE_EMBED(Menu, node, Node),
    AMBERVANE_EVENT(Menu, onButtonPressed, "A button was pressed (data: its index)", "index := data.(int)"),
    AMBERVANE_EVENT(Menu, onValueChanged, "A checkbox, radio, select or slider changed (data: its index)",
                    "index := data.(int)"),
    AMBERVANE_EVENT(Menu, onFocusChanged, "The focus moved to another item (data: its index)", "index := data.(int)"),
    AMBERVANE_EVENT(Menu, onBackPressed, "Escape / ui_cancel was pressed (no dropdown open)", ""),
};
const FieldInfo UI_CONTROL_FIELDS[] = {
    AMBERVANE_EMBED(UIControl, node, Node),
    AMBERVANE_EVENT(UIControl, onFocusChanged,
                    "It got or lost the keyboard's or gamepad's focus (data: true when it got it)",
                    "focused := data.(bool)"),
    // A control is placed by its offset: what keys its position writes.
    AMBERVANE_VALUE(UIControl, offset, "position", Value_Vec2_Type),
};
const FieldInfo PANEL_FIELDS[] = {AMBERVANE_EMBED(Panel, control, UIControl)};
const FieldInfo BUTTON_FIELDS[] = {
    AMBERVANE_EMBED(Button, control, UIControl),
    AMBERVANE_EVENT(Button, onPressed,
                    "It was pressed: clicked, or accepted with the keyboard or a gamepad (data: its action)",
                    "action := data.(string)"),
};
const FieldInfo PROGRESS_BAR_FIELDS[] = {AMBERVANE_EMBED(ProgressBar, control, UIControl)};
const FieldInfo TEXT_FIELD_FIELDS[] = {
    AMBERVANE_EMBED(TextField, control, UIControl),
    AMBERVANE_EVENT(TextField, onChanged, "Its text changed (data: the text)", "text := data.(string)"),
    AMBERVANE_EVENT(TextField, onSubmitted, "Enter was pressed in it (data: the text)", "text := data.(string)"),
};
const FieldInfo SCROLL_BOX_FIELDS[] = {AMBERVANE_EMBED(ScrollBox, control, UIControl)};
const FieldInfo RICH_TEXT_FIELDS[] = {AMBERVANE_EMBED(RichText, control, UIControl)};
const FieldInfo TOUCH_CONTROL_FIELDS[] = {AMBERVANE_EMBED(TouchControl, node, Node)};
const FieldInfo VIRTUAL_JOYSTICK_FIELDS[] = {AMBERVANE_EMBED(VirtualJoystick, control, TouchControl)};
const FieldInfo TOUCH_BUTTON_FIELDS[] = {
    AMBERVANE_EMBED(TouchButton, control, TouchControl),
    AMBERVANE_EVENT(TouchButton, onPressed, "The button was touched", ""),
    AMBERVANE_EVENT(TouchButton, onReleased, "The finger left the button", ""),
};
const FieldInfo DIALOGUE_BOX_FIELDS[] = {
    AMBERVANE_EMBED(DialogueBox, node, Node),
    AMBERVANE_EVENT(DialogueBox, onLine, "A line shows (its speaker and text are the box's runner's)",
                    "text := data.(string)"),
    AMBERVANE_EVENT(DialogueBox, onCommand, "A command ran (<<shake 2>>): do it; DialogueBox_Hold to make it wait",
                    "text := data.(string)"),
    AMBERVANE_EVENT(DialogueBox, onFinished, "The conversation ended", ""),
};

}  // namespace

AMBERVANE_DEFINE_KIND(Label, LABEL_FIELDS)
AMBERVANE_DEFINE_KIND(Menu, MENU_FIELDS)
// Scripts know the controls' common record as Control.
AMBERVANE_DEFINE_KIND_NAMED(UIControl, "Control", UI_CONTROL_FIELDS)
AMBERVANE_DEFINE_KIND(Panel, PANEL_FIELDS)
AMBERVANE_DEFINE_KIND(Button, BUTTON_FIELDS)
AMBERVANE_DEFINE_KIND(ProgressBar, PROGRESS_BAR_FIELDS)
AMBERVANE_DEFINE_KIND(TextField, TEXT_FIELD_FIELDS)
AMBERVANE_DEFINE_KIND(ScrollBox, SCROLL_BOX_FIELDS)
AMBERVANE_DEFINE_KIND(RichText, RICH_TEXT_FIELDS)
AMBERVANE_DEFINE_KIND(TouchControl, TOUCH_CONTROL_FIELDS)
AMBERVANE_DEFINE_KIND(VirtualJoystick, VIRTUAL_JOYSTICK_FIELDS)
AMBERVANE_DEFINE_KIND(TouchButton, TOUCH_BUTTON_FIELDS)
AMBERVANE_DEFINE_KIND(DialogueBox, DIALOGUE_BOX_FIELDS)

}  // namespace ambervane
