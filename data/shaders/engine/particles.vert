#version 450
// GPU particles: slot v/6 of the emitter, one quad of two triangles, as a
// pure function of the clock, the slot, its cycle and the constant block;
// the emitter's pose at birth comes from the path samples. Clip space y
// grows downwards, as Vulkan's does.
layout(set = 0, binding = 0) readonly buffer Path { vec4 samples[128]; } path;
layout(set = 1, binding = 0) uniform Params {
  vec4 view0;     // view x axis, view y axis
  vec4 view1;     // view origin, output size
  vec4 timing;    // clock, run start, stop time, lifetime
  vec4 emission;  // slot count, emission window, continuous, path samples
  vec4 pathTime;  // time of sample 0, sample step, local space
  vec4 spread;    // spread x, y, angle, angle deviation
  vec4 speed;     // velocity, its deviation, acceleration, speed scale
  vec4 force;     // gravity, wind
  vec4 sizes;     // size, its deviation, shape flag
  vec4 scales;    // scale at birth, at death
  vec4 spin;      // rotation, its deviation, torque, its deviation
  vec4 spin2;     // torque acceleration, colour variance, ramp stops
  vec4 colors[8];
  vec4 stops[2];
} P;

layout(location = 0) out vec4 v_color;
layout(location = 1) out vec2 v_uv;

const vec2 corners[6] = vec2[](vec2(-0.5, -0.5), vec2(0.5, -0.5), vec2(0.5, 0.5), vec2(-0.5, -0.5), vec2(0.5, 0.5),
                               vec2(-0.5, 0.5));

uint hash(uint x) {
  x ^= x >> 16;
  x *= 2146121005u;
  x ^= x >> 15;
  x *= 2221713035u;
  x ^= x >> 16;
  return x;
}

float rnd(uint slot, uint cycle, uint channel) {
  uint h = hash(cycle * 40503u + channel * 977u);
  uint r = hash((slot * 2654435761u) ^ h);
  return float(r) / 4294967296.0 * 2.0 - 1.0;
}

float stopAt(int s) { return P.stops[s / 4][s % 4]; }

vec4 colorAt(float t) {
  int n = int(P.spin2.z);
  if (n <= 0) return mix(P.colors[0], P.colors[1], t);
  if (t <= stopAt(0)) return P.colors[0];
  for (int s = 1; s < n; ++s)
    if (t <= stopAt(s))
      return mix(P.colors[s - 1], P.colors[s], (t - stopAt(s - 1)) / max(stopAt(s) - stopAt(s - 1), 0.000001));
  return P.colors[n - 1];
}

void main() {
  uint i = uint(gl_VertexIndex) / 6u;
  vec2 corner = corners[uint(gl_VertexIndex) % 6u];
  float now = P.timing.x, start = P.timing.y, stop = P.timing.z, life = max(P.timing.w, 0.0001);
  float offset = float(i) / max(P.emission.x, 1.0) * P.emission.y;
  float since = now - start - offset;
  float k = P.emission.z > 0.5 ? floor(since / life) : 0.0;
  float born = start + k * life + offset;
  float age = now - born;
  if (since < 0.0 || age < 0.0 || age >= life || born > stop) {
    gl_Position = vec4(2.0, 2.0, 0.0, 1.0);
    v_color = vec4(0.0);
    v_uv = vec2(0.0);
    return;
  }
  uint cycle = uint(max(k, 0.0));
  float t = age / life;
  int N = int(P.emission.w);
  float f = clamp((born - P.pathTime.x) / max(P.pathTime.y, 0.000001), 0.0, float(N - 1));
  int a = int(floor(f));
  int b = min(a + 1, N - 1);
  vec3 pose = mix(path.samples[a].xyz, path.samples[b].xyz, fract(f));
  vec2 offs = vec2(rnd(i, cycle, 0u) * P.spread.x, rnd(i, cycle, 1u) * P.spread.y);
  float pc = cos(pose.z), ps = sin(pose.z);
  vec2 p0 = pose.xy + vec2(offs.x * pc - offs.y * ps, offs.x * ps + offs.y * pc);
  float angle = P.spread.z + rnd(i, cycle, 2u) * P.spread.w + pose.z;
  vec2 dir = vec2(cos(angle), sin(angle));
  vec2 vel = dir * (P.speed.x + rnd(i, cycle, 3u) * P.speed.y);
  vec2 acc = P.force.xy + P.force.zw + dir * P.speed.z;
  vec2 p = p0 + (vel * age + 0.5 * acc * age * age) * P.speed.w;
  float rotation = P.spin.x + rnd(i, cycle, 4u) * P.spin.y + (P.spin.z + rnd(i, cycle, 5u) * P.spin.w) * age +
                   0.5 * P.spin2.x * age * age;
  vec2 size = (P.sizes.xy + rnd(i, cycle, 6u) * P.sizes.z) * (P.scales.xy + (P.scales.zw - P.scales.xy) * t);
  if (P.sizes.w < 0.5) size = vec2(2.0 * size.x);
  vec4 c = colorAt(t);
  c.rgb = clamp(c.rgb + vec3(rnd(i, cycle, 7u), rnd(i, cycle, 8u), rnd(i, cycle, 9u)) * P.spin2.y, 0.0, 1.0);
  vec2 q = corner * size;
  float rc = cos(rotation), rs = sin(rotation);
  vec2 world = p + vec2(q.x * rc - q.y * rs, q.x * rs + q.y * rc);
  vec2 screen = P.view1.xy + P.view0.xy * world.x + P.view0.zw * world.y;
  gl_Position = vec4(screen.x / P.view1.z * 2.0 - 1.0, screen.y / P.view1.w * 2.0 - 1.0, 0.0, 1.0);
  v_color = c;
  v_uv = corner + vec2(0.5);
}
