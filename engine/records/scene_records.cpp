// Release of scene records and the node-kind vocabulary tables.
#include "engine/records/scene_records.h"

namespace ambervane {

// Defaulted here instead of in the class, so the member initialization is generated once in this
// file and code that creates nodes just calls it.
SceneNodeData::SceneNodeData() = default;

// Assigns a fresh record over the old one, so whatever the members own is let go by their own
// assignment and nothing has to be listed here when a field is added. The `SceneData` object
// itself is not freed: it stays usable in its default state, and a second call merely resets it
// again. References or pointers into the old contents must not be used afterwards.
void SceneData_Destroy(SceneData& scene) { scene = SceneData{}; }

// Display names, which don't all match the enum's spelling: `C::UI` reads "User interface" and
// `C::Audio` reads "Sound". An entry carries no category value, so its position is all that ties
// it to one; keep the sequence when changing a text. The views point at string literals, which
// live as long as the program.
const std::string_view SCENE_NODE_CATEGORY_NAMES[5] = {"Scene", "Graphics", "User interface", "Physics", "Sound"};

using C = SceneNodeCategory;
// A row doesn't say which kind it describes, so its position must match the kind's. The sequence
// is the one of the order lists in `scene_node_write.h`: index 0 is `Node2D`, index 3 is `Camera`,
// and the last row is `DialogueBox`. A row inserted in the wrong place would shift the text and
// category of every kind after it. Too many rows fail to compile, but too few leave the remaining
// entries value-initialized without an error. Where a text spans two lines, the adjacent literals
// join into one string, so no comma belongs between them.
const SceneNodeKindInfo SCENE_NODE_KINDS[kSceneNodeKindCount] = {
    {"Groups nodes; moving, rotating or scaling it moves its children", C::Scene},
    {"Draws an image", C::Graphics},
    {"Plays a sprite sheet animation", C::Graphics},
    {"Chooses the part of the scene the game shows; can follow a parent node", C::Scene},
    {"Draws a line of text", C::UI},
    {"A list of buttons that switch scenes or quit the game", C::UI},
    {"A physics body that doesn't move by itself: walls, floors, platforms", C::Physics},
    {"A physics body moved by gravity, collisions and forces", C::Physics},
    {"A body moved by code that slides along walls and floors: players, enemies", C::Physics},
    {"A region that reports bodies entering and leaving it: pickups, triggers", C::Physics},
    {"The shape of the physics body above it: rectangle, circle, capsule, polygon, segment", C::Physics},
    {"A ray that reports the first physics body in its way: line of sight, ground checks", C::Physics},
    {"Connects two physics bodies: a hinge, rope, spring, slider, weld or wheel", C::Physics},
    {"Emits particles that move, spin, grow and change color: sparks, smoke, fire, rain", C::Graphics},
    {"An instance of a component: a node tree saved in the assets, reused in any scene", C::Scene},
    {"Plays a sound: volume, pitch, pan, looping, through a mix bus", C::Audio},
    {"Plays a sound in the world: panned and quieter with distance from the camera", C::Audio},
    {"Streams music: fades, looping, seeking, through a mix bus", C::Audio},
    {"A level made in the LDtk level editor: its tile layers, entities and IntGrid collision", C::Scene},
    {"Tilemap layers drawn in Aseprite: their tiles, and collision from the tiles' properties", C::Graphics},
    {"Animates other nodes' properties over time with keyframes: cutscenes, moving platforms, UI, effects",
     C::Graphics},
    {"A light in a lit scene: a point or a spot cone, colored, with shadows from occluders", C::Graphics},
    {"A shape that blocks light and casts shadows: walls, pillars, trees", C::Graphics},
    {"Where characters can walk: a grid over an area, blocked by static bodies, for finding paths", C::Scene},
    {"Finds paths through a NavRegion and moves its parent along them, around other agents", C::Scene},
    {"Keeps one of a set of states (idle, run, jump) and moves between them on conditions; plays each state's "
     "animation",
     C::Scene},
    {"A background that moves slower than the world as the camera moves (depth), tiled if asked: skies, hills",
     C::Graphics},
    {"A room the camera stays inside while it's in it; moving to another slides the view over", C::Scene},
    {"What another camera sees, in a rectangle on the screen: split screen, minimaps, picture in picture", C::Graphics},
    {"A box that lays out the controls in it (rows, columns, grids) on a themed or 9-patch background", C::UI},
    {"A button with text or a picture: switches scenes, quits, or tells scripts it was pressed", C::UI},
    {"A bar showing a value in its range: health, stamina, loading", C::UI},
    {"A box the player types a line of text in: names, chat, codes", C::UI},
    {"A column of controls that scrolls: long lists, inventories, credits", C::UI},
    {"Text with colors and sizes that wraps: dialogue, descriptions, tooltips", C::UI},
    {"An on-screen stick for touch screens, pushing input actions (moving left, right, up, down)", C::UI},
    {"An on-screen round button for touch screens, pressing an input action (jump, fire)", C::UI},
    {"A shader over the whole scene as drawn: CRT, bloom, color grading (GPU renderer)", C::Graphics},
    {"A thick line through points: ropes, lasers, paths, with a color gradient, round joints, a texture", C::Graphics},
    {"A ribbon left behind its parent as it moves: sword swings, dashes, comets, tire tracks", C::Graphics},
    {"The root of a character's bones: animate the bones, and the pictures on them follow", C::Graphics},
    {"A bone of a skeleton: its children (pictures, more bones) move with it; key it in the Timeline", C::Graphics},
    {"A picture bent over bones: a mesh whose points follow weighted bones (soft bodies, sleeves, tails)", C::Graphics},
    {"Turns a chain of bones so its tip reaches a target: arms reaching, feet planted on the ground", C::Graphics},
    {"Shows a conversation: the speaker, each line typed out, options to choose (a dialogue asset, or Yarn)", C::UI},
};

}  // namespace ambervane
