// The Vulkan back-end: its own instance and device (or another part's,
// handed in as plain handles), textures as B8G8R8A8 images, one batch per
// target recorded with dynamic rendering and run at each flush, a pipeline
// per fragment shader and blend mode, and read-back through a buffer.
#include <vulkan/vulkan.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "engine/render/backend.h"
#include "engine_spirv/sprite_frag.h"
#include "engine_spirv/sprite_vert.h"

// Vulkan create-info records are filled field by field after {sType}.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace ambervane {

namespace {

// Textures, targets and pipelines here share this one format, so a pipeline fits whichever target
// is current. Pixels given to update_texture are copied without conversion and must therefore be
// B, G, R, A bytes.
constexpr VkFormat kFormat = VK_FORMAT_B8G8R8A8_UNORM;
// A kind is a two-bit number: bit 0 picks linear filtering, bit 1 repeat along u. Linear with wrap
// is 1 + 2 = 3. The samplers built in make_common and the kind computed in draw must agree on
// this.
constexpr int kSamplerKinds = 4;  // nearest/linear x clamp/wrap along u

// Between operations an image rests in SHADER_READ_ONLY_OPTIMAL. Code that moves it to another
// layout moves it back in the same command buffer, so the next user can name that layout as the
// old one without tracking any state.
struct VTex {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  // One descriptor set per sampler kind, made by texture_set at first use and returned to the pool
  // by free_tex.
  VkDescriptorSet sets[kSamplerKinds] = {};
  int w = 0, h = 0;
  bool target = false;
  bool external = false;  // the image and its memory belong to someone else
};

struct VState {
  VkShaderModule module = VK_NULL_HANDLE;
};

// Empty means null handles and size 0. make_buffer leaves that state on failure and free_buffer
// after a release, so size alone tells whether the buffer can hold something.
struct Buffer {
  VkBuffer buf = VK_NULL_HANDLE;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  // The size the buffer was created with, at least 16; the memory behind it may be larger.
  VkDeviceSize size = 0;
};

// Owns both modules and the pipeline. The blend mode is baked in at creation, unlike the pipelines
// of draw, which are looked up by shader and blend mode each time.
struct VProgram {
  VkShaderModule vert = VK_NULL_HANDLE, frag = VK_NULL_HANDLE;
  VkPipeline pipeline = VK_NULL_HANDLE;
};

// One step of the pending batch: a clear, which uses just the colour, or an indexed draw, which
// uses the other fields. Steps run in the order recorded, so a clear between two draws wipes the
// first and leaves the second.
struct Op {
  bool clear = false;
  float color[4] = {0, 0, 0, 0};
  VkPipeline pipeline = VK_NULL_HANDLE;
  VkDescriptorSet set = VK_NULL_HANDLE;
  // x, y, width, height in pixels of the target.
  int scissor[4] = {0, 0, 0, 0};
  // A range of the batch's shared index list, whose entries already point at the right vertices.
  uint32_t first_index = 0, index_count = 0;
  int32_t ubo_offset = -1;  // into the flush's uniform data; -1: none
};

// `user` is the address of the backend's validation_count_, so the backend must stay in place for
// as long as its instance can report messages.
VKAPI_ATTR VkBool32 VKAPI_CALL onValidation(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                            VkDebugUtilsMessageTypeFlagsEXT,
                                            const VkDebugUtilsMessengerCallbackDataEXT* data, void* user) {
  if (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) {
    ++*static_cast<uint32_t*>(user);
    std::fprintf(stderr, "engine renderer: validation: %s\n", data && data->pMessage ? data->pMessage : "?");
  }
  // VK_TRUE would tell the layer to abort the Vulkan call that raised the message.
  return VK_FALSE;
}

// blendState lets through the values 1 to 10, which are all listed here, so the default is not
// reached from there.
VkBlendFactor factorOf(uint32_t f) {
  switch (f) {
    case SDL_BLENDFACTOR_ZERO: return VK_BLEND_FACTOR_ZERO;
    case SDL_BLENDFACTOR_ONE: return VK_BLEND_FACTOR_ONE;
    case SDL_BLENDFACTOR_SRC_COLOR: return VK_BLEND_FACTOR_SRC_COLOR;
    case SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
    case SDL_BLENDFACTOR_SRC_ALPHA: return VK_BLEND_FACTOR_SRC_ALPHA;
    case SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
    case SDL_BLENDFACTOR_DST_COLOR: return VK_BLEND_FACTOR_DST_COLOR;
    case SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR: return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
    case SDL_BLENDFACTOR_DST_ALPHA: return VK_BLEND_FACTOR_DST_ALPHA;
    case SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA: return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
    default: return VK_BLEND_FACTOR_ONE;
  }
}

// SDL's add operation is the one that takes the default; blendState has already refused values
// outside 1 to 5.
VkBlendOp opOf(uint32_t o) {
  switch (o) {
    case SDL_BLENDOPERATION_SUBTRACT: return VK_BLEND_OP_SUBTRACT;
    case SDL_BLENDOPERATION_REV_SUBTRACT: return VK_BLEND_OP_REVERSE_SUBTRACT;
    case SDL_BLENDOPERATION_MINIMUM: return VK_BLEND_OP_MIN;
    case SDL_BLENDOPERATION_MAXIMUM: return VK_BLEND_OP_MAX;
    default: return VK_BLEND_OP_ADD;
  }
}

// The blend equation of an SDL blend mode; false for an invalid one.
bool blendState(SDL_BlendMode m, VkPipelineColorBlendAttachmentState* a) {
  *a = VkPipelineColorBlendAttachmentState{};
  // Needed even with blending off: a zero mask would let a draw write no channel at all.
  a->colorWriteMask =
      VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
  a->colorBlendOp = a->alphaBlendOp = VK_BLEND_OP_ADD;
  // Turning blending on is part of setting factors. SDL_BLENDMODE_NONE returns without calling
  // this, so blendEnable stays false and the source replaces the target.
  auto set = [&](VkBlendFactor sc, VkBlendFactor dc, VkBlendFactor sa, VkBlendFactor da) {
    a->blendEnable = VK_TRUE;
    a->srcColorBlendFactor = sc, a->dstColorBlendFactor = dc, a->srcAlphaBlendFactor = sa, a->dstAlphaBlendFactor = da;
  };
  // BLEND also accumulates alpha: a source alpha of 0.5 over a target alpha of 0.5 gives 0.5 + 0.5
  // * (1 - 0.5) = 0.75. ADD, MOD and MUL take zero of the source alpha and one of the target's, so
  // the target's alpha stays as it was.
  switch (m) {
    case SDL_BLENDMODE_NONE: return true;
    case SDL_BLENDMODE_BLEND:
      set(VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_FACTOR_ONE,
          VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA);
      return true;
    case SDL_BLENDMODE_ADD:
      set(VK_BLEND_FACTOR_SRC_ALPHA, VK_BLEND_FACTOR_ONE, VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE);
      return true;
    case SDL_BLENDMODE_MOD:
      set(VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_SRC_COLOR, VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE);
      return true;
    case SDL_BLENDMODE_MUL:
      set(VK_BLEND_FACTOR_DST_COLOR, VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA, VK_BLEND_FACTOR_ZERO, VK_BLEND_FACTOR_ONE);
      return true;
    default: break;
  }
  // A composed custom mode: operation, source and destination factor of the
  // colour in the low 12 bits, of alpha in bits 16 to 27.
  uint32_t v = (uint32_t)m;
  // For example 0x06210651 reads as colour operation 1 (add), source 5 (source alpha), destination
  // 6 (one minus source alpha), then for alpha operation 1, source 2 (one), destination 6: the
  // same equation as SDL_BLENDMODE_BLEND.
  uint32_t cop = v & 0xF, csrc = v >> 4 & 0xF, cdst = v >> 8 & 0xF;
  uint32_t aop = v >> 16 & 0xF, asrc = v >> 20 & 0xF, adst = v >> 24 & 0xF;
  // Zero is no valid operation or factor, so a mode with a field left unset is refused here.
  // Callers then report an unsupported blend mode and make no pipeline.
  if (cop < 1 || cop > 5 || aop < 1 || aop > 5 || csrc < 1 || csrc > 10 || cdst < 1 || cdst > 10 || asrc < 1 ||
      asrc > 10 || adst < 1 || adst > 10)
    return false;
  set(factorOf(csrc), factorOf(cdst), factorOf(asrc), factorOf(adst));
  a->colorBlendOp = opOf(cop);
  a->alphaBlendOp = opOf(aop);
  return true;
}

// draw and clear only append to ops_, verts_, indices_ and ubo_data_; flush turns them into one
// pass over cur_ through run_batch. Whatever depends on drawing order, such as a texture update, a
// change of target, a read-back, a program draw or the destruction of a texture or shader, has to
// flush first. end_one_shot waits for each submission, so once it has returned true the GPU is
// done with that work, and buffers, descriptor sets and images can be rewritten or freed without
// tracking frames in flight.
class VkBackend final : public RenderBackend {
 public:
  ~VkBackend() override { teardown(); }

  // Must succeed before anything else is called. On failure the objects made so far stay in the
  // fields and teardown, run by the destructor, releases them, since it tests handles before
  // destroying them.
  bool init(const RendererOptions& o) override {
    if (o.shared) {
      // Marks the instance and device as borrowed, so teardown leaves them alive. The device must
      // have dynamic rendering enabled, because begin_target_pass relies on it, and queue_family
      // must be the family of the queue, because the command pool is made for it.
      shared_ = true;
      inst_ = (VkInstance)o.shared->instance;
      phys_ = (VkPhysicalDevice)o.shared->physical_device;
      dev_ = (VkDevice)o.shared->device;
      queue_ = (VkQueue)o.shared->queue;
      family_ = o.shared->queue_family;
      on_submit_ = o.shared->on_submit;
      on_submit_user_ = o.shared->on_submit_user;
      if (!inst_ || !phys_ || !dev_ || !queue_) return fail("incomplete shared Vulkan handles");
    } else if (!make_instance(o.validation) || !pick_device() || !make_device()) {
      return false;
    }
    vkGetPhysicalDeviceMemoryProperties(phys_, &mem_props_);
    VkPhysicalDeviceProperties props;
    vkGetPhysicalDeviceProperties(phys_, &props);
    // Dynamic uniform offsets must be multiples of the device's limit; draw rounds each block's
    // start up to this value.
    ubo_align_ = std::max<VkDeviceSize>(16, props.limits.minUniformBufferOffsetAlignment);
    if (!make_common()) return false;
    // The off-screen image that stands for the renderer's own output. It is a target like any
    // other and is current until set_target picks another.
    output_ = make_tex(o.width, o.height, true);
    if (!output_) return false;
    cur_ = output_;
    uint8_t white[4] = {255, 255, 255, 255};
    // One opaque white texel, bound when a draw has no texture, so textured and untextured draws
    // share the same shader, layout and pipelines.
    white_ = make_tex(1, 1, false);
    return white_ && update_texture(white_, 0, 0, 1, 1, white, 4);
  }

  void* create_texture(int w, int h, bool target) override { return make_tex(w, h, target); }

  // Gives a foreign image a view and a VTex, and owns just those two. The image must suit a view
  // of kFormat and be in SHADER_READ_ONLY_OPTIMAL whenever this backend uses it, since barriers
  // name that as the old layout; it is returned to that layout afterwards.
  void* wrap_texture(void* vk_image, int w, int h) override {
    auto* t = new VTex();
    t->image = (VkImage)vk_image;
    t->w = w, t->h = h, t->target = true, t->external = true;
    VkImageViewCreateInfo vi{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    vi.image = t->image;
    vi.viewType = VK_IMAGE_VIEW_TYPE_2D;
    vi.format = kFormat;
    vi.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    VkResult res = vkCreateImageView(dev_, &vi, nullptr, &t->view);
    if (res != VK_SUCCESS) return fail("vkCreateImageView", res), free_tex(t), nullptr;
    return t;
  }

  bool update_texture(void* t, int x, int y, int w, int h, const void* px, int pitch) override {
    // Draws recorded earlier must still sample the old pixels, so they run before the copy.
    if (!flush()) return false;
    auto* vt = static_cast<VTex*>(t);
    Buffer staging;
    if (!make_buffer((VkDeviceSize)w * h * 4, VK_BUFFER_USAGE_TRANSFER_SRC_BIT, &staging)) return false;
    uint8_t* dst = nullptr;
    vkMapMemory(dev_, staging.mem, 0, staging.size, 0, (void**)&dst);
    // Packs the rows tightly, dropping any padding that pitch leaves between them; the copy below
    // has a zero row length, which Vulkan reads as tightly packed.
    for (int row = 0; row < h; ++row)
      std::memcpy(dst + (size_t)row * w * 4, static_cast<const uint8_t*>(px) + (size_t)row * pitch, (size_t)w * 4);
    vkUnmapMemory(dev_, staging.mem);
    VkCommandBuffer cb = begin_one_shot();
    if (!cb) return free_buffer(&staging), false;
    // Naming the true old layout instead of UNDEFINED keeps the existing contents, so texels
    // outside the updated rectangle survive.
    barrier(cb, vt->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    VkBufferImageCopy c{};
    c.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    c.imageOffset = {x, y, 0};
    c.imageExtent = {(uint32_t)w, (uint32_t)h, 1};
    vkCmdCopyBufferToImage(cb, staging.buf, vt->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &c);
    barrier(cb, vt->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    bool ok = end_one_shot(cb);
    // The staging buffer can go at once because end_one_shot has waited for the copy.
    free_buffer(&staging);
    return ok;
  }

  void destroy_texture(void* t) override {
    // Pending draws may refer to this texture's descriptor sets, so they must run before free_tex
    // gives the sets back.
    flush();
    free_tex(static_cast<VTex*>(t));
  }

  // The batch carries no target of its own and is drawn into cur_ when it is flushed, so pending
  // work has to run before cur_ changes. A null texture selects the renderer's output.
  bool set_target(Texture* t) override {
    if (!flush()) return false;
    cur_ = t ? static_cast<VTex*>(t->impl) : output_;
    return true;
  }

  // Recorded in order with the draws and applied to the whole target, whatever scissor the draws
  // around it use. Earlier steps stay in the batch.
  bool clear(const FColor& c) override {
    Op op;
    op.clear = true;
    op.color[0] = c.r, op.color[1] = c.g, op.color[2] = c.b, op.color[3] = c.a;
    ops_.push_back(op);
    return true;
  }

  // Copies vertices, indices and uniforms into the batch, so the caller's arrays may change as
  // soon as this returns. The pipeline and texture set are fetched first: if either fails, nothing
  // has been appended and the batch is still consistent.
  bool draw(const BackendDraw& d, const Vertex* v, int nv, const int* idx, int ni) override {
    VkShaderModule frag = frag_;
    const GPURenderState* st = d.state;
    // A render state replaces just the fragment shader; the vertex shader stays the engine's own.
    if (st) frag = static_cast<VState*>(st->shader->impl)->module;
    VkPipeline pipe = pipeline(frag, d.blend);
    if (!pipe) return false;
    VTex* tex = d.texture ? static_cast<VTex*>(d.texture->impl) : white_;
    // The scale mode is read now, so changing it later affects later draws and not this recorded
    // one. A draw without a texture uses nearest filtering.
    int kind = (d.texture && d.texture->scale == TextureScaleMode::Linear ? 1 : 0) +
               (d.address_u == TextureAddressMode::Wrap ? 2 : 0);
    VkDescriptorSet set = texture_set(tex, kind);
    if (!set) return false;
    Op op;
    op.pipeline = pipe;
    op.set = set;
    std::copy(d.scissor, d.scissor + 4, op.scissor);
    op.first_index = (uint32_t)indices_.size();
    op.index_count = (uint32_t)ni;
    if (st && st->shader->uniform_buffers > 0) {
      // Rounds the end of the data up to the alignment. With an alignment of 64 and 84 bytes
      // already stored, the block starts at (84 + 63) / 64 * 64 = 128.
      size_t at = (ubo_data_.size() + ubo_align_ - 1) / ubo_align_ * ubo_align_;
      // Each draw's block takes only its own size; the descriptor's range
      // (kUboRange) is covered by slack added at the end of the batch.
      size_t n = std::min<size_t>(st->uniforms.size(), kUboRange);
      ubo_data_.resize(at + std::max<size_t>(n, 16), 0);
      // The values are taken as they are at this draw, so a state whose uniforms change between
      // two draws gives each draw its own block.
      std::memcpy(ubo_data_.data() + at, st->uniforms.data(), n);
      op.ubo_offset = (int32_t)at;
    }
    // Indices arrive counted from this draw's first vertex and are shifted to the shared list:
    // with 4 vertices stored already, 0, 1, 2 become 4, 5, 6. That is why run_batch can draw with
    // a vertex offset of zero, and why draws can be merged.
    uint32_t base = (uint32_t)verts_.size();
    verts_.insert(verts_.end(), v, v + nv);
    for (int i = 0; i < ni; ++i) indices_.push_back(base + (uint32_t)idx[i]);
    // Consecutive draws with the same state share one draw call.
    if (!ops_.empty()) {
      Op& last = ops_.back();
      // Draws with uniforms are left out because each has its own offset, and a clear ends a run
      // because joining across it would change the order. Only neighbours are joined, so
      // overlapping draws keep their order.
      if (!last.clear && last.pipeline == op.pipeline && last.set == op.set && op.ubo_offset < 0 &&
          last.ubo_offset < 0 && std::equal(op.scissor, op.scissor + 4, last.scissor) &&
          last.first_index + last.index_count == op.first_index) {
        // The vertices and indices were appended above, so a longer count is enough to take them
        // in: a draw of 6 indices followed by a matching one of 6 becomes a single draw of 12.
        last.index_count += op.index_count;
        return true;
      }
    }
    ops_.push_back(op);
    return true;
  }

  // Through one kept host buffer, grown as needed: a read of the same size
  // as the last allocates nothing and touches no fresh page.
  bool read_pixels(const SDL_Rect& r, bool rgba, uint8_t* out, int pitch) override {
    // The read is of the current target, which must first receive the draws still pending.
    if (!flush()) return false;
    VkDeviceSize bytes = (VkDeviceSize)r.w * r.h * 4;
    // The buffer grows but does not shrink, so later smaller reads use its beginning.
    if (readback_.size < bytes) {
      free_buffer(&readback_);
      if (!make_buffer(bytes, VK_BUFFER_USAGE_TRANSFER_DST_BIT, &readback_)) return false;
    }
    VkCommandBuffer cb = begin_one_shot();
    if (!cb) return false;
    // After the copy the target goes back to its resting layout, so drawing can go on as if
    // nothing had happened.
    barrier(cb, cur_->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    VkBufferImageCopy c{};
    c.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    c.imageOffset = {r.x, r.y, 0};
    c.imageExtent = {(uint32_t)r.w, (uint32_t)r.h, 1};
    vkCmdCopyImageToBuffer(cb, cur_->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, readback_.buf, 1, &c);
    barrier(cb, cur_->image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    if (!end_one_shot(cb)) return false;
    const uint8_t* src = nullptr;
    // The memory is host coherent and the copy has been waited for, so the mapped bytes are up to
    // date without an explicit invalidate.
    if (vkMapMemory(dev_, readback_.mem, 0, bytes, 0, (void**)&src) != VK_SUCCESS) return fail("vkMapMemory");
    for (int row = 0; row < r.h; ++row) {
      const uint8_t* from = src + (size_t)row * r.w * 4;
      uint8_t* to = out + (size_t)row * pitch;
      if (!rgba) {
        std::memcpy(to, from, (size_t)r.w * 4);
        continue;
      }
      // The image holds B, G, R, A bytes: swap the first and the third.
      for (int x = 0; x < r.w; ++x) {
        uint32_t v;
        std::memcpy(&v, from + (size_t)x * 4, 4);
        // Green and alpha stay, red and blue change places. On a little-endian machine the bytes
        // 10 20 30 FF load as 0xFF302010 and become 0xFF102030, stored as 30 20 10 FF.
        v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        std::memcpy(to + (size_t)x * 4, &v, 4);
      }
    }
    vkUnmapMemory(dev_, readback_.mem);
    return true;
  }

  // The batch is emptied even when it could not be drawn, so a failed batch is lost and not tried
  // again by the next flush. Clearing the vectors keeps their storage for the next batch.
  bool flush() override {
    if (ops_.empty()) return true;
    bool ok = run_batch();
    ops_.clear();
    verts_.clear();
    indices_.clear();
    ubo_data_.clear();
    return ok;
  }

  uint32_t shader_formats() const override { return GPU_SHADERFORMAT_SPIRV; }

  // Makes just the module. Pipelines for it are built by pipeline when a draw first uses it with a
  // given blend mode.
  void* create_shader(const GPUShaderDesc& d) override {
    VkShaderModule m = make_module((const uint32_t*)d.code, d.size);
    if (!m) return nullptr;
    auto* s = new VState();
    s->module = m;
    return s;
  }

  void destroy_shader(void* p) override {
    // Recorded steps hold pipeline handles made from this module, which are destroyed below.
    flush();
    auto* s = static_cast<VState*>(p);
    for (auto it = pipelines_.begin(); it != pipelines_.end();) {
      // One shader may have a pipeline for each blend mode it was drawn with. All must leave the
      // map together with the module: Vulkan may reuse the handle for a new module, which would
      // then find the old shader's pipelines.
      if (it->first.first == s->module) {
        vkDestroyPipeline(dev_, it->second, nullptr);
        it = pipelines_.erase(it);
      } else {
        ++it;
      }
    }
    vkDestroyShaderModule(dev_, s->module, nullptr);
    delete s;
  }

  // The blend mode is checked before anything is allocated. After that each step runs only if the
  // one before it succeeded, and a missing pipeline at the end means failure whichever step it
  // was.
  void* create_program(const GPUProgramDesc& d) override {
    if (!program_common()) return nullptr;
    VkPipelineColorBlendAttachmentState att;
    if (!blendState(d.blend, &att)) return fail("unsupported blend mode"), nullptr;
    auto* p = new VProgram();
    p->vert = make_module((const uint32_t*)d.vertex, d.vertexSize);
    p->frag = p->vert ? make_module((const uint32_t*)d.fragment, d.fragmentSize) : VK_NULL_HANDLE;
    if (p->frag) p->pipeline = make_pipeline(p->vert, p->frag, att, false, program_layout_);
    // destroy_program tests each handle, so it can also take a program that is half built; error
    // keeps the cause.
    if (!p->pipeline) return destroy_program(p), nullptr;
    return p;
  }

  void destroy_program(void* v) override {
    flush();
    auto* p = static_cast<VProgram*>(v);
    if (p->pipeline) vkDestroyPipeline(dev_, p->pipeline, nullptr);
    if (p->vert) vkDestroyShaderModule(dev_, p->vert, nullptr);
    if (p->frag) vkDestroyShaderModule(dev_, p->frag, nullptr);
    delete p;
  }

  // Runs at once (after the pending batch): the three blocks go into the
  // program buffers, which no other recorded work reads, since every
  // submission here is waited for.
  bool draw_program(void* v, const GPUProgramDraw& d) override {
    auto* p = static_cast<VProgram*>(v);
    // Flushing comes first to keep the order with earlier draws, which the program may draw over.
    if (!flush() || !program_common()) return false;
    const std::pair<const void*, size_t> blocks[3] = {{d.storage, d.storageSize},
                                                      {d.vertexUniforms, d.vertexUniformSize},
                                                      {d.fragmentUniforms, d.fragmentUniformSize}};
    for (int i = 0; i < 3; ++i) {
      void* at = nullptr;
      if (vkMapMemory(dev_, prog_bufs_[i].mem, 0, prog_bufs_[i].size, 0, &at) != VK_SUCCESS) return fail("vkMapMemory");
      // A block that is absent or shorter than its buffer reads as zeros past its end, not as
      // values left by the previous program draw. Bytes beyond the buffer's size are cut off.
      std::memset(at, 0, prog_bufs_[i].size);
      if (blocks[i].first) std::memcpy(at, blocks[i].first, std::min<size_t>(blocks[i].second, prog_bufs_[i].size));
      vkUnmapMemory(dev_, prog_bufs_[i].mem);
    }
    VTex* tex = d.texture ? static_cast<VTex*>(d.texture->impl) : white_;
    // Here linear filtering is the default and nearest has to be asked for by the texture;
    // addressing is clamped in both cases, since kinds 0 and 1 do not repeat.
    VkDescriptorSet texSet = texture_set(tex, d.texture && d.texture->scale == TextureScaleMode::Nearest ? 0 : 1);
    if (!texSet) return false;
    VkCommandBuffer cb = begin_target_pass();
    if (!cb) return false;
    // The scissor is dynamic state and has no value in a new command buffer, so it must be set;
    // program draws cover the whole target.
    VkRect2D sc{{0, 0}, {(uint32_t)cur_->w, (uint32_t)cur_->h}};
    vkCmdSetScissor(cb, 0, 1, &sc);
    vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, p->pipeline);
    // The texture sits third, at set 2, to match program_layout_, so the fragment uniforms of
    // prog_sets_[2] go to set 3.
    VkDescriptorSet sets[4] = {prog_sets_[0], prog_sets_[1], texSet, prog_sets_[2]};
    vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, program_layout_, 0, 4, sets, 0, nullptr);
    // No vertex or index buffer is bound: the vertex shader has to build its vertices from the
    // vertex index and the storage block.
    vkCmdDraw(cb, (uint32_t)d.vertexCount, 1, 0, 0);
    vkCmdEndRendering(cb);
    barrier(cb, cur_->image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    return end_one_shot(cb);
  }

  uint32_t validation_messages() const override { return validation_count_; }
  bool has(RendererCapability c) const override { return c == RendererCapability::BatchedGeometry; }

 private:
  // Bytes a shader may read of one draw's uniform block (the front end
  // refuses larger blocks).
  static constexpr size_t kUboRange = kMaxUniformBlock;

  // Records the message and returns false, so callers can write `return fail(...)`, or `return
  // fail(...), nullptr` where a handle is expected. A result code is added if one is given:
  // "vkCreateImage" with VK_ERROR_OUT_OF_DEVICE_MEMORY becomes "vkCreateImage failed (-2)".
  bool fail(const char* what, VkResult res = VK_SUCCESS) {
    error = what;
    if (res != VK_SUCCESS) error += " failed (" + std::to_string((int)res) + ")";
    return false;
  }

  bool make_instance(bool validation) {
    // The variable can turn validation on but not off: unset, empty or "0" leaves the caller's
    // choice.
    const char* env = std::getenv("ORVEL_VALIDATION");
    if (env && *env && std::strcmp(env, "0") != 0) validation = true;
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "ambervane";
    app.pEngineName = "ambervane";
    app.apiVersion = VK_API_VERSION_1_3;
    const char* layer = "VK_LAYER_KHRONOS_validation";
    const char* ext = VK_EXT_DEBUG_UTILS_EXTENSION_NAME;
    VkDebugUtilsMessengerCreateInfoEXT mi{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    mi.messageSeverity =
        VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    mi.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                     VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    mi.pfnUserCallback = onValidation;
    // The callback counts into this field through the pointer.
    mi.pUserData = &validation_count_;
    VkInstanceCreateInfo ci{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    ci.pApplicationInfo = &app;
    if (validation) {
      // If the layer or the extension is not installed, vkCreateInstance fails and so does init.
      ci.enabledLayerCount = 1;
      ci.ppEnabledLayerNames = &layer;
      ci.enabledExtensionCount = 1;
      ci.ppEnabledExtensionNames = &ext;
      // Chaining the messenger's description here also reports problems in creating and destroying
      // the instance, when the messenger object itself does not exist.
      ci.pNext = &mi;
    }
    VkResult res = vkCreateInstance(&ci, nullptr, &inst_);
    if (res != VK_SUCCESS) return inst_ = VK_NULL_HANDLE, fail("vkCreateInstance", res);
    if (validation) {
      // Extension functions have to be looked up through the instance. Without the function,
      // rendering works the same but no messenger is made.
      auto create = (PFN_vkCreateDebugUtilsMessengerEXT)vkGetInstanceProcAddr(inst_, "vkCreateDebugUtilsMessengerEXT");
      if (create) create(inst_, &mi, nullptr, &messenger_);
    }
    return true;
  }

  // Takes the first device, in the order Vulkan lists them, that offers version 1.3 and a graphics
  // queue family; it does not rank discrete against integrated ones.
  bool pick_device() {
    uint32_t n = 0;
    vkEnumeratePhysicalDevices(inst_, &n, nullptr);
    std::vector<VkPhysicalDevice> devs(n);
    vkEnumeratePhysicalDevices(inst_, &n, devs.data());
    for (VkPhysicalDevice pd : devs) {
      VkPhysicalDeviceProperties p;
      vkGetPhysicalDeviceProperties(pd, &p);
      // Version 1.3 is required because dynamic rendering is part of the core there, which lets
      // the code call vkCmdBeginRendering without an extension.
      if (p.apiVersion < VK_API_VERSION_1_3) continue;
      uint32_t nf = 0;
      vkGetPhysicalDeviceQueueFamilyProperties(pd, &nf, nullptr);
      std::vector<VkQueueFamilyProperties> fams(nf);
      vkGetPhysicalDeviceQueueFamilyProperties(pd, &nf, fams.data());
      for (uint32_t i = 0; i < nf; ++i)
        if (fams[i].queueFlags & VK_QUEUE_GRAPHICS_BIT) {
          phys_ = pd;
          family_ = i;
          return true;
        }
    }
    return fail("no Vulkan 1.3 device with a graphics queue");
  }

  bool make_device() {
    float prio = 1;
    VkDeviceQueueCreateInfo qi{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    qi.queueFamilyIndex = family_;
    qi.queueCount = 1;
    qi.pQueuePriorities = &prio;
    // Support alone is not enough: the feature must be enabled at device creation before
    // vkCmdBeginRendering may be used.
    VkPhysicalDeviceDynamicRenderingFeatures dyn{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DYNAMIC_RENDERING_FEATURES};
    dyn.dynamicRendering = VK_TRUE;
    VkDeviceCreateInfo ci{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    ci.pNext = &dyn;
    ci.queueCreateInfoCount = 1;
    ci.pQueueCreateInfos = &qi;
    VkResult res = vkCreateDevice(phys_, &ci, nullptr, &dev_);
    if (res != VK_SUCCESS) return dev_ = VK_NULL_HANDLE, fail("vkCreateDevice", res);
    vkGetDeviceQueue(dev_, family_, 0, &queue_);
    return true;
  }

  // `bytes` is a byte count although `code` points to 32-bit words, and Vulkan requires it to be a
  // multiple of 4.
  VkShaderModule make_module(const uint32_t* code, size_t bytes) {
    VkShaderModuleCreateInfo ci{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    ci.codeSize = bytes;
    ci.pCode = code;
    VkShaderModule m = VK_NULL_HANDLE;
    VkResult res = vkCreateShaderModule(dev_, &ci, nullptr, &m);
    if (res != VK_SUCCESS) fail("vkCreateShaderModule", res);
    return m;
  }

  // Makes what all sprite draws share. Texture creation also depends on it, through the command
  // pool and fence used by the first clear, so init calls it before make_tex.
  bool make_common() {
    VkCommandPoolCreateInfo pi{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    pi.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    pi.queueFamilyIndex = family_;
    VkResult res = vkCreateCommandPool(dev_, &pi, nullptr, &pool_);
    if (res != VK_SUCCESS) return fail("vkCreateCommandPool", res);
    // Created unsignalled, as vkQueueSubmit needs it; end_one_shot resets it after each use.
    VkFenceCreateInfo fi{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    if ((res = vkCreateFence(dev_, &fi, nullptr, &fence_)) != VK_SUCCESS) return fail("vkCreateFence", res);

    // With no bindings this makes an empty layout, which fills set numbers 0 and 1 so that the
    // texture lands at set 2 and the uniforms at set 3.
    VkDescriptorSetLayoutCreateInfo li{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    if (vkCreateDescriptorSetLayout(dev_, &li, nullptr, &empty_layout_) != VK_SUCCESS) return fail("set layout");
    VkDescriptorSetLayoutBinding b{};
    b.binding = 0;
    b.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    b.descriptorCount = 1;
    b.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
    li.bindingCount = 1;
    li.pBindings = &b;
    if (vkCreateDescriptorSetLayout(dev_, &li, nullptr, &tex_layout_) != VK_SUCCESS) return fail("set layout");
    // The same binding description is reused with another type. A dynamic uniform buffer lets one
    // set serve all draws, each giving its own offset at bind time.
    b.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
    if (vkCreateDescriptorSetLayout(dev_, &li, nullptr, &ubo_layout_) != VK_SUCCESS) return fail("set layout");
    VkDescriptorSetLayout sets[4] = {empty_layout_, empty_layout_, tex_layout_, ubo_layout_};
    // Eight bytes hold two floats, the width and height of the target, which run_batch pushes for
    // the vertex shader.
    VkPushConstantRange pc{VK_SHADER_STAGE_VERTEX_BIT, 0, 8};
    VkPipelineLayoutCreateInfo pli{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    pli.setLayoutCount = 4;
    pli.pSetLayouts = sets;
    pli.pushConstantRangeCount = 1;
    pli.pPushConstantRanges = &pc;
    if (vkCreatePipelineLayout(dev_, &pli, nullptr, &layout_) != VK_SUCCESS) return fail("pipeline layout");

    // A texture uses one set for each sampler kind it is drawn with, so the 4096 sets serve 4096
    // textures of one kind each, or 1024 that use all four. Past that, texture_set fails and so
    // does the draw.
    VkDescriptorPoolSize sizes[2] = {{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 4096},
                                     {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, 16}};
    VkDescriptorPoolCreateInfo dpi{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // Needed because free_tex returns single sets; without this flag sets could only be released
    // by resetting or destroying the whole pool.
    dpi.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    dpi.maxSets = 4096 + 16;
    dpi.poolSizeCount = 2;
    dpi.pPoolSizes = sizes;
    if (vkCreateDescriptorPool(dev_, &dpi, nullptr, &dpool_) != VK_SUCCESS) return fail("descriptor pool");

    for (int k = 0; k < kSamplerKinds; ++k) {
      VkSamplerCreateInfo si{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
      si.magFilter = si.minFilter = (k & 1) ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
      si.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
      // Repeating applies along u only; v is clamped for all four kinds.
      si.addressModeU = (k & 2) ? VK_SAMPLER_ADDRESS_MODE_REPEAT : VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
      si.addressModeV = si.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
      si.maxLod = 0;
      if (vkCreateSampler(dev_, &si, nullptr, &samplers_[k]) != VK_SUCCESS) return fail("sampler");
    }
    vert_ = make_module(sprite_vert_spv, sizeof(sprite_vert_spv));
    frag_ = make_module(sprite_frag_spv, sizeof(sprite_frag_spv));
    return vert_ && frag_;
  }

  // Builds a pipeline at the first use of a shader and blend mode and keeps it until the shader is
  // destroyed or the backend torn down. Failures are not stored, so a later draw tries again.
  VkPipeline pipeline(VkShaderModule frag, SDL_BlendMode blend) {
    auto key = std::make_pair(frag, (uint32_t)blend);
    auto it = pipelines_.find(key);
    if (it != pipelines_.end()) return it->second;
    VkPipelineColorBlendAttachmentState att;
    if (!blendState(blend, &att)) return fail("unsupported blend mode"), VK_NULL_HANDLE;
    VkPipeline p = make_pipeline(vert_, frag, att, true, layout_);
    if (p) pipelines_[key] = p;
    return p;
  }

  // A pipeline drawing into B8G8R8A8 targets: with the engine's vertex
  // layout, or without vertex input for programs that make their vertices.
  VkPipeline make_pipeline(VkShaderModule vert, VkShaderModule frag, const VkPipelineColorBlendAttachmentState& att,
                           bool vertexInput, VkPipelineLayout layout) {
    VkPipelineShaderStageCreateInfo stages[2] = {{VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO},
                                                 {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO}};
    stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
    stages[0].module = vert;
    stages[0].pName = "main";
    stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
    stages[1].module = frag;
    stages[1].pName = "main";
    // Offsets and stride come from the Vertex struct itself, so its members may be reordered; a
    // change of their types needs a change of the formats below, and the locations must match the
    // vertex shader's inputs.
    VkVertexInputBindingDescription vb{0, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX};
    VkVertexInputAttributeDescription va[3] = {
        {0, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(Vertex, position)},
        {1, 0, VK_FORMAT_R32G32B32A32_SFLOAT, offsetof(Vertex, color)},
        {2, 0, VK_FORMAT_R32G32_SFLOAT, offsetof(Vertex, tex_coord)},
    };
    VkPipelineVertexInputStateCreateInfo vi{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    if (vertexInput) {
      vi.vertexBindingDescriptionCount = 1;
      vi.pVertexBindingDescriptions = &vb;
      vi.vertexAttributeDescriptionCount = 3;
      vi.pVertexAttributeDescriptions = va;
    }
    VkPipelineInputAssemblyStateCreateInfo ia{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    // Three indices make one triangle. As no state is carried between triangles, draw can join
    // index ranges end to end.
    ia.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
    VkPipelineViewportStateCreateInfo vps{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    vps.viewportCount = vps.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo rs{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    rs.polygonMode = VK_POLYGON_MODE_FILL;
    // Nothing is culled, so a sprite flipped by its coordinates, which reverses its winding, still
    // shows.
    rs.cullMode = VK_CULL_MODE_NONE;
    rs.lineWidth = 1;
    VkPipelineMultisampleStateCreateInfo ms{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    ms.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
    VkPipelineColorBlendStateCreateInfo cb{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    cb.attachmentCount = 1;
    cb.pAttachments = &att;
    // Viewport and scissor are set while recording, so one pipeline serves targets of different
    // sizes.
    VkDynamicState dyn[2] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
    VkPipelineDynamicStateCreateInfo ds{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    ds.dynamicStateCount = 2;
    ds.pDynamicStates = dyn;
    // Dynamic rendering has no render pass object, so the pipeline must be told the attachment
    // format here, and it has to match the view drawn into.
    VkPipelineRenderingCreateInfo ri{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    ri.colorAttachmentCount = 1;
    ri.pColorAttachmentFormats = &kFormat;
    VkGraphicsPipelineCreateInfo gi{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    gi.pNext = &ri;
    gi.stageCount = 2;
    gi.pStages = stages;
    gi.pVertexInputState = &vi;
    gi.pInputAssemblyState = &ia;
    gi.pViewportState = &vps;
    gi.pRasterizationState = &rs;
    gi.pMultisampleState = &ms;
    gi.pColorBlendState = &cb;
    gi.pDynamicState = &ds;
    gi.layout = layout;
    VkPipeline p = VK_NULL_HANDLE;
    VkResult res = vkCreateGraphicsPipelines(dev_, VK_NULL_HANDLE, 1, &gi, nullptr, &p);
    if (res != VK_SUCCESS) return fail("vkCreateGraphicsPipelines", res), VK_NULL_HANDLE;
    return p;
  }

  // What every program shares, made at the first program: the layout of its
  // four sets, and the storage buffer and two uniform buffers its draws fill.
  bool program_common() {
    // program_layout_ is assigned last, so a value here means that the sets and buffers exist too.
    if (program_layout_) return true;
    VkDescriptorSetLayoutBinding b{};
    b.descriptorCount = 1;
    VkDescriptorSetLayoutCreateInfo li{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    li.bindingCount = 1;
    li.pBindings = &b;
    const VkDescriptorType types[3] = {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
                                       VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER};
    const VkShaderStageFlags stages[3] = {VK_SHADER_STAGE_VERTEX_BIT, VK_SHADER_STAGE_VERTEX_BIT,
                                          VK_SHADER_STAGE_FRAGMENT_BIT};
    for (int i = 0; i < 3; ++i) {
      // The order is storage for the vertex stage, uniforms for the vertex stage, uniforms for the
      // fragment stage; prog_layouts_, prog_bufs_ and prog_sets_ are all indexed this way.
      b.descriptorType = types[i];
      b.stageFlags = stages[i];
      if (vkCreateDescriptorSetLayout(dev_, &li, nullptr, &prog_layouts_[i]) != VK_SUCCESS) return fail("set layout");
    }
    // The texture layout is the one sprite draws use, so the sets cached by texture_set also fit
    // programs.
    VkDescriptorSetLayout sets[4] = {prog_layouts_[0], prog_layouts_[1], tex_layout_, prog_layouts_[2]};
    VkPipelineLayoutCreateInfo pli{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    pli.setLayoutCount = 4;
    pli.pSetLayouts = sets;
    // Kept in a local until everything else has succeeded.
    VkPipelineLayout layout = VK_NULL_HANDLE;
    if (vkCreatePipelineLayout(dev_, &pli, nullptr, &layout) != VK_SUCCESS) return fail("pipeline layout");
    VkDescriptorPoolSize sizes[2] = {{VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1}, {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2}};
    VkDescriptorPoolCreateInfo dpi{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    dpi.maxSets = 3;
    dpi.poolSizeCount = 2;
    dpi.pPoolSizes = sizes;
    if (vkCreateDescriptorPool(dev_, &dpi, nullptr, &prog_pool_) != VK_SUCCESS)
      return vkDestroyPipelineLayout(dev_, layout, nullptr), fail("descriptor pool");
    // The buffers are made at the largest size a block may have, so their sets are written once
    // and a draw merely refills the memory.
    const VkDeviceSize sizesOf[3] = {kMaxProgramStorage, kMaxUniformBlock, kMaxUniformBlock};
    const VkBufferUsageFlags usage[3] = {VK_BUFFER_USAGE_STORAGE_BUFFER_BIT, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                                         VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT};
    for (int i = 0; i < 3; ++i) {
      if (!make_buffer(sizesOf[i], usage[i], &prog_bufs_[i]))
        return vkDestroyPipelineLayout(dev_, layout, nullptr), false;
      VkDescriptorSetAllocateInfo ai{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
      ai.descriptorPool = prog_pool_;
      ai.descriptorSetCount = 1;
      ai.pSetLayouts = &prog_layouts_[i];
      if (vkAllocateDescriptorSets(dev_, &ai, &prog_sets_[i]) != VK_SUCCESS)
        return vkDestroyPipelineLayout(dev_, layout, nullptr), fail("vkAllocateDescriptorSets");
      VkDescriptorBufferInfo bi{prog_bufs_[i].buf, 0, prog_bufs_[i].size};
      VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
      w.dstSet = prog_sets_[i];
      w.descriptorCount = 1;
      w.descriptorType = types[i];
      w.pBufferInfo = &bi;
      vkUpdateDescriptorSets(dev_, 1, &w, 0, nullptr);
    }
    program_layout_ = layout;
    return true;
  }

  // `bits` has bit i set when memory type i is allowed, as in VkMemoryRequirements. With bits
  // 0b0110, types 1 and 2 are tried, and the first with all the wanted properties is taken.
  bool find_mem(uint32_t bits, VkMemoryPropertyFlags props, uint32_t* out) {
    for (uint32_t i = 0; i < mem_props_.memoryTypeCount; ++i)
      if ((bits & (1u << i)) && (mem_props_.memoryTypes[i].propertyFlags & props) == props) return *out = i, true;
    return fail("no matching memory type");
  }

  bool make_buffer(VkDeviceSize size, VkBufferUsageFlags usage, Buffer* b) {
    *b = Buffer{};
    VkBufferCreateInfo bi{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    // Vulkan does not allow a buffer of zero bytes, so a minimum is kept.
    bi.size = std::max<VkDeviceSize>(size, 16);
    bi.usage = usage;
    VkResult res = vkCreateBuffer(dev_, &bi, nullptr, &b->buf);
    if (res != VK_SUCCESS) return b->buf = VK_NULL_HANDLE, fail("vkCreateBuffer", res);
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(dev_, b->buf, &req);
    VkMemoryAllocateInfo ai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    ai.allocationSize = req.size;
    // Host-visible memory can be mapped for writing or reading, and coherent memory needs no flush
    // or invalidate calls around that.
    if (!find_mem(req.memoryTypeBits, VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT,
                  &ai.memoryTypeIndex) ||
        (res = vkAllocateMemory(dev_, &ai, nullptr, &b->mem)) != VK_SUCCESS) {
      vkDestroyBuffer(dev_, b->buf, nullptr);
      *b = Buffer{};
      // When find_mem was the step that failed, res is still VK_SUCCESS and the error is already
      // recorded, so it is not overwritten.
      return res != VK_SUCCESS ? fail("vkAllocateMemory", res) : false;
    }
    vkBindBufferMemory(dev_, b->buf, b->mem, 0);
    b->size = bi.size;
    return true;
  }

  // Accepts an empty buffer and leaves one behind, so calling it twice does no harm. The GPU must
  // be done with the buffer.
  void free_buffer(Buffer* b) {
    if (b->buf) vkDestroyBuffer(dev_, b->buf, nullptr);
    if (b->mem) vkFreeMemory(dev_, b->mem, nullptr);
    *b = Buffer{};
  }

  // Grows `b` to hold `n` bytes and copies `data` in.
  bool fill_buffer(Buffer* b, VkBufferUsageFlags usage, const void* data, size_t n) {
    // A buffer that is large enough is kept and written from its start; bytes after `n` keep what
    // they held. The old contents are not carried over to a new buffer, which is fine because each
    // batch is written whole.
    if (b->size < n) {
      free_buffer(b);
      if (!make_buffer(std::max<VkDeviceSize>(n, b->size * 2), usage, b)) return false;
    }
    void* p = nullptr;
    if (vkMapMemory(dev_, b->mem, 0, n, 0, &p) != VK_SUCCESS) return fail("vkMapMemory");
    std::memcpy(p, data, n);
    vkUnmapMemory(dev_, b->mem);
    return true;
  }

  // A one-shot command buffer drawing into the current target over what it
  // holds: the target made a colour attachment, rendering begun over its
  // whole area and the viewport set to it. Null when no buffer could be made.
  VkCommandBuffer begin_target_pass() {
    VkCommandBuffer cb = begin_one_shot();
    if (!cb) return nullptr;
    // The layout is changed before rendering begins; the caller ends the rendering and then adds
    // the barrier back to the resting layout.
    barrier(cb, cur_->image, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
    VkRenderingAttachmentInfo ca{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
    ca.imageView = cur_->view;
    ca.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    // Keeps what earlier batches drew, since one frame may be spread over many passes.
    ca.loadOp = VK_ATTACHMENT_LOAD_OP_LOAD;
    ca.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    VkRenderingInfo ri{VK_STRUCTURE_TYPE_RENDERING_INFO};
    ri.renderArea = {{0, 0}, {(uint32_t)cur_->w, (uint32_t)cur_->h}};
    ri.layerCount = 1;
    ri.colorAttachmentCount = 1;
    ri.pColorAttachments = &ca;
    vkCmdBeginRendering(cb, &ri);
    VkViewport vp{0, 0, (float)cur_->w, (float)cur_->h, 0, 1};
    vkCmdSetViewport(cb, 0, 1, &vp);
    return cb;
  }

  // Hands out a command buffer already in the recording state. Each one has to go to end_one_shot,
  // which submits and frees it.
  VkCommandBuffer begin_one_shot() {
    VkCommandBufferAllocateInfo ai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    ai.commandPool = pool_;
    ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    ai.commandBufferCount = 1;
    VkCommandBuffer cb = VK_NULL_HANDLE;
    if (vkAllocateCommandBuffers(dev_, &ai, &cb) != VK_SUCCESS) return fail("vkAllocateCommandBuffers"), nullptr;
    VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(cb, &bi);
    return cb;
  }

  // Submits, waits on the renderer's own fence (never on the whole queue, which
  // another part of the program may share) and frees the buffer.
  bool end_one_shot(VkCommandBuffer cb) {
    vkEndCommandBuffer(cb);
    VkSubmitInfo si{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    si.commandBufferCount = 1;
    si.pCommandBuffers = &cb;
    VkResult res = vkQueueSubmit(queue_, 1, &si, fence_);
    // Tells the owner of shared handles about each submission, before the wait for it begins.
    if (on_submit_) on_submit_(on_submit_user_);
    if (res == VK_SUCCESS) res = vkWaitForFences(dev_, 1, &fence_, VK_TRUE, UINT64_MAX);
    // The fence must be unsignalled again before the next submission can use it.
    vkResetFences(dev_, 1, &fence_);
    vkFreeCommandBuffers(dev_, pool_, 1, &cb);
    return res == VK_SUCCESS || fail("vkQueueSubmit", res);
  }

  // Derives the stages and accesses from the two layouts, so callers name layouts only. From
  // SHADER_READ_ONLY to TRANSFER_DST, for example, transfer writes wait for earlier fragment
  // shader reads. A layout used in a new place must be added to both switches, or it falls to the
  // defaults.
  static void barrier(VkCommandBuffer cb, VkImage image, VkImageLayout from, VkImageLayout to) {
    auto access = [](VkImageLayout l) -> VkAccessFlags {
      switch (l) {
        case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL: return VK_ACCESS_TRANSFER_WRITE_BIT;
        case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL: return VK_ACCESS_TRANSFER_READ_BIT;
        case VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL:
          return VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT | VK_ACCESS_COLOR_ATTACHMENT_READ_BIT;
        case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL: return VK_ACCESS_SHADER_READ_BIT;
        default: return 0;
      }
    };
    auto stage = [](VkImageLayout l) -> VkPipelineStageFlags {
      switch (l) {
        case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL:
        case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL: return VK_PIPELINE_STAGE_TRANSFER_BIT;
        case VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL: return VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL: return VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT;
        // Meant for UNDEFINED as the old layout: a new image has no earlier work to wait for.
        default: return VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT;
      }
    };
    VkImageMemoryBarrier b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    b.srcAccessMask = access(from);
    b.dstAccessMask = access(to);
    b.oldLayout = from;
    b.newLayout = to;
    // The image stays with the same queue family, so no ownership transfer takes place.
    b.srcQueueFamilyIndex = b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    b.image = image;
    b.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdPipelineBarrier(cb, stage(from), stage(to), 0, 0, nullptr, 0, nullptr, 1, &b);
  }

  // Returns a texture that is cleared and in its resting layout, or null with the error set. On
  // the way, t is kept in a state that free_tex can release at any step, since unmade handles are
  // null.
  VTex* make_tex(int w, int h, bool target) {
    auto* t = new VTex();
    t->w = w, t->h = h, t->target = target;
    VkImageCreateInfo ii{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    ii.imageType = VK_IMAGE_TYPE_2D;
    ii.format = kFormat;
    ii.extent = {(uint32_t)w, (uint32_t)h, 1};
    ii.mipLevels = ii.arrayLayers = 1;
    ii.samples = VK_SAMPLE_COUNT_1_BIT;
    ii.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Transfer source and destination are needed for read-back, updates and the first clear. Only
    // targets get attachment use, so set_target must be given a texture created as one.
    ii.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT |
               (target ? VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT : 0);
    VkResult res = vkCreateImage(dev_, &ii, nullptr, &t->image);
    if (res != VK_SUCCESS) return fail("vkCreateImage", res), free_tex(t), nullptr;
    VkMemoryRequirements req;
    vkGetImageMemoryRequirements(dev_, t->image, &req);
    VkMemoryAllocateInfo ai{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    ai.allocationSize = req.size;
    if (!find_mem(req.memoryTypeBits, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, &ai.memoryTypeIndex))
      return free_tex(t), nullptr;
    if ((res = vkAllocateMemory(dev_, &ai, nullptr, &t->mem)) != VK_SUCCESS)
      return fail("vkAllocateMemory", res), free_tex(t), nullptr;
    vkBindImageMemory(dev_, t->image, t->mem, 0);
    VkImageViewCreateInfo vi{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    vi.image = t->image;
    vi.viewType = VK_IMAGE_VIEW_TYPE_2D;
    vi.format = kFormat;
    vi.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    if ((res = vkCreateImageView(dev_, &vi, nullptr, &t->view)) != VK_SUCCESS)
      return fail("vkCreateImageView", res), free_tex(t), nullptr;
    // Every texture starts transparent black and rests ready to sample.
    VkCommandBuffer cb = begin_one_shot();
    if (!cb) return free_tex(t), nullptr;
    // UNDEFINED lets the old contents be dropped, which is fine because the clear writes the whole
    // image.
    barrier(cb, t->image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    VkClearColorValue zero{};
    VkImageSubresourceRange range{VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdClearColorImage(cb, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &zero, 1, &range);
    barrier(cb, t->image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    if (!end_one_shot(cb)) return free_tex(t), nullptr;
    return t;
  }

  // Accepts null and half-built textures. Pending steps must not refer to the texture any more,
  // and dpool_ must still exist, as the sets are returned to it.
  void free_tex(VTex* t) {
    if (!t) return;
    for (VkDescriptorSet& s : t->sets)
      if (s) vkFreeDescriptorSets(dev_, dpool_, 1, &s);
    if (t->view) vkDestroyImageView(dev_, t->view, nullptr);
    // A wrapped image stays with its owner; only the view made for it is destroyed above.
    if (t->image && !t->external) vkDestroyImage(dev_, t->image, nullptr);
    if (t->mem && !t->external) vkFreeMemory(dev_, t->mem, nullptr);
    delete t;
  }

  // The set is written once and reused for the texture's whole life, which works because its view
  // and the samplers do not change. It names the resting layout, so the image must be back in it
  // before a draw samples it.
  VkDescriptorSet texture_set(VTex* t, int kind) {
    if (t->sets[kind]) return t->sets[kind];
    VkDescriptorSetAllocateInfo ai{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    ai.descriptorPool = dpool_;
    ai.descriptorSetCount = 1;
    ai.pSetLayouts = &tex_layout_;
    VkResult res = vkAllocateDescriptorSets(dev_, &ai, &t->sets[kind]);
    if (res != VK_SUCCESS) return t->sets[kind] = VK_NULL_HANDLE, fail("vkAllocateDescriptorSets", res), nullptr;
    VkDescriptorImageInfo ii{samplers_[kind], t->view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    w.dstSet = t->sets[kind];
    w.descriptorCount = 1;
    w.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    w.pImageInfo = &ii;
    vkUpdateDescriptorSets(dev_, 1, &w, 0, nullptr);
    return t->sets[kind];
  }

  // The uniform set points at the whole uniform buffer; each draw picks its
  // block with a dynamic offset. Remade when the buffer grows.
  bool uniform_set() {
    if (ubo_set_ && ubo_set_buf_ == ubo_.buf) return true;
    if (!ubo_set_) {
      VkDescriptorSetAllocateInfo ai{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
      ai.descriptorPool = dpool_;
      ai.descriptorSetCount = 1;
      ai.pSetLayouts = &ubo_layout_;
      if (vkAllocateDescriptorSets(dev_, &ai, &ubo_set_) != VK_SUCCESS) return fail("vkAllocateDescriptorSets");
    }
    // The range is that of one block, not of the buffer; the dynamic offset given at bind time
    // moves this window to the draw's own block.
    VkDescriptorBufferInfo bi{ubo_.buf, 0, kUboRange};
    VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    w.dstSet = ubo_set_;
    w.descriptorCount = 1;
    w.descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC;
    w.pBufferInfo = &bi;
    vkUpdateDescriptorSets(dev_, 1, &w, 0, nullptr);
    ubo_set_buf_ = ubo_.buf;
    return true;
  }

  // Uploads the collected data, then replays ops_ in order inside one pass. The uploads come first
  // because a failure there can return before a command buffer exists.
  bool run_batch() {
    if (!verts_.empty() &&
        (!fill_buffer(&vbuf_, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT, verts_.data(), verts_.size() * sizeof(Vertex)) ||
         !fill_buffer(&ibuf_, VK_BUFFER_USAGE_INDEX_BUFFER_BIT, indices_.data(), indices_.size() * 4)))
      return false;
    // Vulkan requires offset plus range to stay inside the buffer. The last block may hold as few
    // as 16 bytes while the set's window is kUboRange long, so that much is added after it.
    if (!ubo_data_.empty()) ubo_data_.resize(ubo_data_.size() + kUboRange, 0);
    if (!ubo_data_.empty() &&
        (!fill_buffer(&ubo_, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, ubo_data_.data(), ubo_data_.size()) || !uniform_set()))
      return false;
    VkCommandBuffer cb = begin_target_pass();
    if (!cb) return false;
    float size[2] = {(float)cur_->w, (float)cur_->h};
    vkCmdPushConstants(cb, layout_, VK_SHADER_STAGE_VERTEX_BIT, 0, 8, size);
    // A batch of clears alone has no vertices and skips the upload and these binds.
    if (!verts_.empty()) {
      VkDeviceSize zero = 0;
      vkCmdBindVertexBuffers(cb, 0, 1, &vbuf_.buf, &zero);
      vkCmdBindIndexBuffer(cb, ibuf_.buf, 0, VK_INDEX_TYPE_UINT32);
    }
    VkPipeline bound = VK_NULL_HANDLE;
    for (const Op& op : ops_) {
      if (op.clear) {
        VkClearAttachment a{VK_IMAGE_ASPECT_COLOR_BIT, 0, {}};
        // The clear colour is given as floats in R, G, B, A order; Vulkan maps it to the image's
        // own byte order.
        std::memcpy(a.clearValue.color.float32, op.color, sizeof op.color);
        VkClearRect rect{{{0, 0}, {(uint32_t)cur_->w, (uint32_t)cur_->h}}, 0, 1};
        // Clearing inside the pass keeps the clear in sequence with the draws, which a load
        // operation could do only at the start.
        vkCmdClearAttachments(cb, 1, &a, 1, &rect);
        continue;
      }
      // Rebinds only on a change; the assignment inside the call also remembers the new pipeline.
      if (op.pipeline != bound) vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, bound = op.pipeline);
      VkRect2D sc{{op.scissor[0], op.scissor[1]}, {(uint32_t)op.scissor[2], (uint32_t)op.scissor[3]}};
      vkCmdSetScissor(cb, 0, 1, &sc);
      // The set numbers 2 and 3 follow from the two empty layouts in front of them in layout_.
      vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, layout_, 2, 1, &op.set, 0, nullptr);
      if (op.ubo_offset >= 0) {
        uint32_t off = (uint32_t)op.ubo_offset;
        vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, layout_, 3, 1, &ubo_set_, 1, &off);
      }
      // Uses indices already shifted by draw, hence the vertex offset of zero.
      vkCmdDrawIndexed(cb, op.index_count, 1, op.first_index, 0, 0);
    }
    vkCmdEndRendering(cb);
    barrier(cb, cur_->image, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
    return end_one_shot(cb);
  }

  void teardown() {
    if (dev_) {
      vkDeviceWaitIdle(dev_);
      // The textures go while dpool_ is alive, because free_tex returns their sets to it.
      free_tex(output_);
      free_tex(white_);
      output_ = white_ = nullptr;
      for (auto& p : pipelines_) vkDestroyPipeline(dev_, p.second, nullptr);
      pipelines_.clear();
      free_buffer(&vbuf_);
      free_buffer(&ibuf_);
      free_buffer(&ubo_);
      free_buffer(&readback_);
      for (Buffer& b : prog_bufs_) free_buffer(&b);
      // Destroying a pool also frees its sets, so prog_sets_, and ubo_set_ with dpool_ below, need
      // no release of their own.
      if (prog_pool_) vkDestroyDescriptorPool(dev_, prog_pool_, nullptr);
      if (program_layout_) vkDestroyPipelineLayout(dev_, program_layout_, nullptr);
      for (VkDescriptorSetLayout l : prog_layouts_)
        if (l) vkDestroyDescriptorSetLayout(dev_, l, nullptr);
      if (vert_) vkDestroyShaderModule(dev_, vert_, nullptr);
      if (frag_) vkDestroyShaderModule(dev_, frag_, nullptr);
      for (VkSampler s : samplers_)
        if (s) vkDestroySampler(dev_, s, nullptr);
      if (dpool_) vkDestroyDescriptorPool(dev_, dpool_, nullptr);
      if (layout_) vkDestroyPipelineLayout(dev_, layout_, nullptr);
      for (VkDescriptorSetLayout l : {empty_layout_, tex_layout_, ubo_layout_})
        if (l) vkDestroyDescriptorSetLayout(dev_, l, nullptr);
      if (fence_) vkDestroyFence(dev_, fence_, nullptr);
      if (pool_) vkDestroyCommandPool(dev_, pool_, nullptr);
      // The device goes last, after the objects made from it; a borrowed one is left to its owner.
      if (!shared_) vkDestroyDevice(dev_, nullptr);
      dev_ = VK_NULL_HANDLE;
    }
    if (inst_ && !shared_) {
      // The messenger belongs to the instance and has to be destroyed before it.
      if (messenger_) {
        auto destroy =
            (PFN_vkDestroyDebugUtilsMessengerEXT)vkGetInstanceProcAddr(inst_, "vkDestroyDebugUtilsMessengerEXT");
        if (destroy) destroy(inst_, messenger_, nullptr);
      }
      vkDestroyInstance(inst_, nullptr);
    }
    inst_ = VK_NULL_HANDLE;
  }

  bool shared_ = false;
  void (*on_submit_)(void*) = nullptr;
  void* on_submit_user_ = nullptr;
  VkInstance inst_ = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT messenger_ = VK_NULL_HANDLE;
  uint32_t validation_count_ = 0;
  VkPhysicalDevice phys_ = VK_NULL_HANDLE;
  VkPhysicalDeviceMemoryProperties mem_props_{};
  VkDevice dev_ = VK_NULL_HANDLE;
  VkQueue queue_ = VK_NULL_HANDLE;
  uint32_t family_ = 0;
  VkDeviceSize ubo_align_ = 256;
  VkCommandPool pool_ = VK_NULL_HANDLE;
  VkFence fence_ = VK_NULL_HANDLE;
  VkDescriptorSetLayout empty_layout_ = VK_NULL_HANDLE, tex_layout_ = VK_NULL_HANDLE, ubo_layout_ = VK_NULL_HANDLE;
  VkPipelineLayout layout_ = VK_NULL_HANDLE;
  VkDescriptorPool dpool_ = VK_NULL_HANDLE;
  VkSampler samplers_[kSamplerKinds] = {};
  VkShaderModule vert_ = VK_NULL_HANDLE, frag_ = VK_NULL_HANDLE;
  // Keyed by fragment module and blend mode; the vertex shader and layout are the same for all
  // entries.
  std::map<std::pair<VkShaderModule, uint32_t>, VkPipeline> pipelines_;
  VTex* output_ = nullptr;
  VTex* white_ = nullptr;
  // The target that batches, program draws and read-backs apply to: output_ or a texture chosen by
  // set_target. Not owned through this pointer.
  VTex* cur_ = nullptr;
  // The pending batch is these four vectors together; flush empties them together, since the steps
  // hold positions in the other three.
  std::vector<Op> ops_;
  std::vector<Vertex> verts_;
  std::vector<uint32_t> indices_;
  std::vector<uint8_t> ubo_data_;
  Buffer vbuf_, ibuf_, ubo_;
  Buffer readback_;  // read_pixels' host copy of the target
  VkDescriptorSet ubo_set_ = VK_NULL_HANDLE;
  // The buffer ubo_set_ was last written for, compared by uniform_set to tell whether the set must
  // be rewritten.
  VkBuffer ubo_set_buf_ = VK_NULL_HANDLE;
  // Programs: storage (vertex), uniforms (vertex), uniforms (fragment).
  VkDescriptorSetLayout prog_layouts_[3] = {};
  VkPipelineLayout program_layout_ = VK_NULL_HANDLE;
  VkDescriptorPool prog_pool_ = VK_NULL_HANDLE;
  VkDescriptorSet prog_sets_[3] = {};
  Buffer prog_bufs_[3];
};

}  // namespace

// The caller owns the result and must call init on it before any other use.
RenderBackend* MakeVulkanBackend() { return new VkBackend(); }

}  // namespace ambervane
