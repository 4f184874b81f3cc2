// Bone world transforms of a DragonBones export as DragonBones' own runtime
// (npm @cocos/dragonbones-js) poses them, run headless: no displays, no
// textures, only the armature, its bones and its animations.
//
//   node dragonbones_pose.mjs MODULE_DIR SKE_JSON TIMES...
//
// MODULE_DIR is the package's folder; TIMES are fractions of each
// animation's length (0 to 1). Prints one JSON object: for every animation
// of the first armature, its length in seconds and, for each time, every
// bone's global matrix {a, b, c, d, tx, ty} (x' = a x + c y + tx,
// y' = b x + d y + ty) in the armature's space, by bone name.
import { readFileSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import path from 'node:path';

const [moduleDir, skePath, ...fractions] = process.argv.slice(2);
const db = await import(pathToFileURL(path.join(moduleDir, 'out/dragonBones.js')).href);
// The runtime greets on the console; stdout carries only the result.
console.log = console.info = (...args) => process.stderr.write(args.join(' ') + '\n');
// The export's own space: y grows downwards, as in the editor.
db.DragonBones.yDown = true;

class NullSlot extends db.Slot {
  static toString() { return '[class NullSlot]'; }
  _onClear() { super._onClear(); }
  _initDisplay() {}
  _disposeDisplay() {}
  _onUpdateDisplay() {}
  _addDisplay() {}
  _replaceDisplay() {}
  _removeDisplay() {}
  _updateZOrder() {}
  _updateVisible() {}
  _updateBlendMode() {}
  _updateColor() {}
  _updateFrame() {}
  _updateMesh() {}
  _updateGlueMesh() {}
  _updateTransform() {}
  _identityTransform() {}
}

class NullTexture extends db.TextureData {
  static toString() { return '[class NullTexture]'; }
}

class NullAtlas extends db.TextureAtlasData {
  static toString() { return '[class NullAtlas]'; }
  createTexture() { return db.BaseObject.borrowObject(NullTexture); }
}

const proxy = {
  dbInit() {}, dbClear() {}, dbUpdate() {}, dispose() {},
  hasDBEventListener() { return false; }, dispatchDBEvent() {},
  addDBEventListener() {}, removeDBEventListener() {},
  get armature() { return null; }, get animation() { return null; },
};

class HeadlessFactory extends db.BaseFactory {
  constructor() {
    super(null);
    this._dragonBones = new db.DragonBones(proxy);
  }
  _buildTextureAtlasData(data) { return data || db.BaseObject.borrowObject(NullAtlas); }
  _buildArmature(dataPackage) {
    const armature = db.BaseObject.borrowObject(db.Armature);
    armature.init(dataPackage.armature, proxy, null, this._dragonBones);
    return armature;
  }
  _buildSlot(dataPackage, slotData, armature) {
    const slot = db.BaseObject.borrowObject(NullSlot);
    slot.init(slotData, armature, {}, {});
    return slot;
  }
}

const factory = new HeadlessFactory();
const data = factory.parseDragonBonesData(JSON.parse(readFileSync(skePath, 'utf8')));
const armatureName = data.armatureNames[0];
const out = { armature: armatureName, animations: {} };
const armature = factory.buildArmature(armatureName);
for (const name of armature.animation.animationNames) {
  const anim = armature.animation.animations[name];
  const length = anim.duration;
  const poses = [];
  for (const f of fractions) {
    const t = Number(f) * length;
    armature.animation.gotoAndStopByTime(name, t);
    armature.advanceTime(0);
    const bones = {};
    for (const bone of armature.getBones()) {
      const m = bone.globalTransformMatrix;
      bones[bone.name] = { a: m.a, b: m.b, c: m.c, d: m.d, tx: m.tx, ty: m.ty };
    }
    poses.push({ time: t, bones });
  }
  out.animations[name] = { length, poses };
}
process.stdout.write(JSON.stringify(out));
