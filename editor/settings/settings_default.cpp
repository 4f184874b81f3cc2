// The editor's built-in settings, read before editor.ini: every key the
// user's file leaves out keeps the value given here.
#include "editor/settings/settings.h"

namespace ambervane_editor {

namespace {

// Holds the default settings as one INI text compiled into the program and hands it out as a view.
// The settings constructor reads this text over an all-zero record, and editor.ini is then read
// over the result, so a setting named in neither text stays at zero, false or empty. A new field
// of the record therefore needs a line here unless zero is a fitting start. For example,
// undo_limit begins at 0, becomes 200 from this text, and a user's line "undo_limit = 50" then
// makes it 50.
constexpr std::string_view kDefaultIni = R"INI(; Ambervane Editor settings: the built-in defaults.
; editor.ini has the same sections and keys; a key missing there keeps the
; value given here. Lines starting with ";" are comments.

[appearance]
; dark or light: the base colours of the editor.
theme = dark
; Body text in pixels (9..24); headings and small text scale with it.
font_size = 13
; Padding and gaps, percent of the UI framework's steps (25..200).
spacing = 75
; Rows of the project browser and scene tree, in pixels (18..48).
row_height = 26

[theme]
; Roundness of corners, percent of the framework's radii (0..300).
corner_radius = 100
; Colour overrides, #RRGGBB or #RRGGBBAA: bg, surface, elevated, border, fg,
; fg_muted, primary, on_primary, selection, success, warning, danger.
; None are set: the base colours of the theme apply.

[editor]
; Edits of the same thing closer together than this undo as one step (ms).
undo_merge_ms = 500
; A run of merged edits is cut into a new step after this long; 0 never cuts.
undo_group_max_ms = 3000
; Undo steps kept (1..10000).
undo_limit = 200
; Scripts open in the built-in code editor; false: the program below.
code_editor_builtin = true
code_editor_auto_close = true
; Outside programs: a path or a name found in PATH; empty: the usual name.
ols_path =
odin_path =
ldtk_path =
aseprite_path =
code_editor_path = zed
code_editor_args = {folder} {file}:{line}
; Play builds the game with optimisations.
optimized_play = false
; Saved scripts rebuild the playing game and restart it where it was.
hot_reload = true
; The wheel pans the viewport (Ctrl + wheel zooms) instead of zooming.
viewport_wheel_pans = false
; Snapping steps of the viewport's Rotate (degrees) and Scale drags.
rotate_snap = 15
scale_snap = 0.1
; The folder the import dialog opens in; empty: the home folder.
import_folder =
; The sound device by name; empty: the system's default.
audio_device =

[keymap]
; One line per action: up to two chords separated by "|"; empty unbinds.
New_Project = Ctrl+N
Open_Project = Ctrl+O
Save_Project = Ctrl+S
Save_Project_As = Ctrl+Shift+S
Export = Ctrl+Shift+E
Export_Project_Archive = 
Export_Project_Archive_With_History = 
Open_Project_Archive = 
Quit = Ctrl+Q
Undo = Ctrl+Z
Redo = Ctrl+Shift+Z | Ctrl+Y
Add_Node = Ctrl+Shift+A
Delete_Node = Del
Duplicate_Node = Ctrl+D
Copy_Node = Ctrl+C
Cut_Node = Ctrl+X
Paste_Node = Ctrl+V
Rename_Node = F2
Save_As_Component = 
Add_Script = 
Play_Scene = Ctrl+F5
Open_Project_Settings = 
Select_All = Ctrl+A
Toggle_Grid = G
Toggle_Snap = Shift+G
Toggle_Collision_Shapes = Shift+C
Toggle_Lighting = Shift+L
Toggle_Physics_Debug = 
Play = F5
Pause = F6
Stop = Shift+F5
Toggle_Bottom_Panel = Ctrl+J
Clear_Console = 
About = 
User_Manual = F1
Tool_Select = Q
Tool_Move = W
Tool_Rotate = E
Tool_Scale = R
Tool_Pan = H
Tool_Transform = T
Tool_Zoom = Z
Toggle_Local_Axes = L
Toggle_Guides = Shift+;
Frame_Selected = F
View_Fit = Ctrl+0
Zoom_In = Ctrl+=
Zoom_Out = Ctrl+-
Zoom_100 = Ctrl+1
Toggle_Animation = P
Deselect = Esc
Nudge_Left = Left
Nudge_Right = Right
Nudge_Up = Up
Nudge_Down = Down
Nudge_Left_Large = Shift+Left
Nudge_Right_Large = Shift+Right
Nudge_Up_Large = Shift+Up
Nudge_Down_Large = Shift+Down
Import_Asset = Ctrl+I
Remove_Asset = 
Toggle_Preview_Panel = 
Play_Audio_Preview = 
Stop_Audio_Preview = 
Open_Settings = Ctrl+,
Build_Scripts = Ctrl+B
Open_Script = 
Close_Code_Tab = Ctrl+W
)INI";

}  // namespace

// The view points into the literal itself, which lives as long as the program, so a caller may
// keep it or cut pieces from it without copying. It runs from the semicolon of the first comment
// line to the line break after Close_Code_Tab and leaves out the terminating zero byte. The raw
// literal keeps its line breaks exactly as typed, which is what lets the INI reader see one key on
// each line.
std::string_view Settings_DefaultText() { return kDefaultIni.substr(0, kDefaultIni.size()); }

}  // namespace ambervane_editor
