// The UI pipelines (dynamic rendering, one vertex format, one descriptor
// set of one combined image sampler; one pipeline per vertex kind and the
// mixed one) and the batch: ranges, image quads, the plan of each range's
// draws and the per-range draw loop.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>

#include "orvel/render/internal.h"
#include "orvel_spirv/ui_frag.h"
#include "orvel_spirv/ui_vert.h"

namespace orvel {

// `size_bytes` counts bytes, not 32-bit words. On failure `out` is nulled, so cleanup code that
// tests the handle skips it.
bool vk_make_shader_module(Renderer* r, const uint32_t* code, size_t size_bytes, VkShaderModule* out) {
  VkShaderModuleCreateInfo ci{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
  ci.codeSize = size_bytes;
  ci.pCode = code;
  VkResult res = vkCreateShaderModule(r->device, &ci, nullptr, out);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateShaderModule: %s\n", vk_result_name(res));
    *out = VK_NULL_HANDLE;
    return false;
  }
  return true;
}

// Builds objects in dependency order and stops at the first failure. Apart from the vertex module,
// which is undone on the spot, whatever was already made stays in `p` for pipeline_destroy to
// free. That only works if `p` starts with null handles.
bool pipeline_init(Pipeline* p, Renderer* r, VkFormat color_format) {
  p->color_format = color_format;
  if (!vk_make_shader_module(r, ui_vert_spv, sizeof ui_vert_spv, &p->vert_module)) return false;
  if (!vk_make_shader_module(r, ui_frag_spv, sizeof ui_frag_spv, &p->frag_module)) {
    vkDestroyShaderModule(r->device, p->vert_module, nullptr);
    // Nulled so that a later pipeline_destroy does not destroy the module a second time.
    p->vert_module = VK_NULL_HANDLE;
    return false;
  }
  // With a single texture per set, changing from one image to another means binding another set,
  // which is why a batch is split into ranges.
  VkDescriptorSetLayoutBinding binding{};
  binding.binding = 0;
  binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
  binding.descriptorCount = 1;
  binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
  VkDescriptorSetLayoutCreateInfo li{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
  li.bindingCount = 1;
  li.pBindings = &binding;
  VkResult res = vkCreateDescriptorSetLayout(r->device, &li, nullptr, &p->dset_layout);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateDescriptorSetLayout: %s\n", vk_result_name(res));
    p->dset_layout = VK_NULL_HANDLE;
    return false;
  }
  res = vk_make_image_set_pool(r, &p->dset_pool);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateDescriptorPool: %s\n", vk_result_name(res));
    return false;
  }
  // The 16 bytes are the four floats batch_draw pushes. Size and stage flags must agree with that
  // call.
  VkPushConstantRange pcr{VK_SHADER_STAGE_VERTEX_BIT, 0, 16};
  VkPipelineLayoutCreateInfo pli{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
  pli.setLayoutCount = 1;
  pli.pSetLayouts = &p->dset_layout;
  pli.pushConstantRangeCount = 1;
  pli.pPushConstantRanges = &pcr;
  res = vkCreatePipelineLayout(r->device, &pli, nullptr, &p->pipe_layout);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreatePipelineLayout: %s\n", vk_result_name(res));
    p->pipe_layout = VK_NULL_HANDLE;
    return false;
  }

  VkPipelineShaderStageCreateInfo stages[2]{};
  stages[0].sType = stages[1].sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  stages[0].stage = VK_SHADER_STAGE_VERTEX_BIT;
  stages[0].module = p->vert_module;
  stages[0].pName = "main";
  stages[1].stage = VK_SHADER_STAGE_FRAGMENT_BIT;
  stages[1].module = p->frag_module;
  stages[1].pName = "main";
  VkVertexInputBindingDescription vb{0, sizeof(Vertex), VK_VERTEX_INPUT_RATE_VERTEX};
  // Locations and byte offsets mirror Vertex: position at 0, colour at 8, centre at 24, half size
  // at 32, radius at 40, kind at 44 and texture coordinates at 48, 56 bytes in all. The numbers
  // are written out by hand, so a change to Vertex's fields has to be repeated here and in the
  // shaders.
  VkVertexInputAttributeDescription attrs[7] = {
      {0, 0, VK_FORMAT_R32G32_SFLOAT, 0},  {1, 0, VK_FORMAT_R32G32B32A32_SFLOAT, 8},
      {2, 0, VK_FORMAT_R32G32_SFLOAT, 24}, {3, 0, VK_FORMAT_R32G32_SFLOAT, 32},
      {4, 0, VK_FORMAT_R32_SFLOAT, 40},    {5, 0, VK_FORMAT_R32_SFLOAT, 44},
      {6, 0, VK_FORMAT_R32G32_SFLOAT, 48}};
  VkPipelineVertexInputStateCreateInfo vi{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
  vi.vertexBindingDescriptionCount = 1;
  vi.pVertexBindingDescriptions = &vb;
  vi.vertexAttributeDescriptionCount = 7;
  vi.pVertexAttributeDescriptions = attrs;
  VkPipelineInputAssemblyStateCreateInfo ia{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
  ia.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST;
  VkPipelineViewportStateCreateInfo vps{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
  // The counts are still required although the values themselves are dynamic.
  vps.viewportCount = 1;
  vps.scissorCount = 1;
  VkPipelineRasterizationStateCreateInfo rs{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
  rs.polygonMode = VK_POLYGON_MODE_FILL;
  // With culling off, the winding of a triangle does not matter, nor does its reversal by the
  // flipped viewport.
  rs.cullMode = VK_CULL_MODE_NONE;
  rs.frontFace = VK_FRONT_FACE_COUNTER_CLOCKWISE;
  rs.lineWidth = 1.0f;
  VkPipelineMultisampleStateCreateInfo ms{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
  ms.rasterizationSamples = VK_SAMPLE_COUNT_1_BIT;
  VkPipelineColorBlendAttachmentState ba{};
  // Colours arrive with straight alpha and are multiplied while blending; alpha itself uses a
  // factor of ONE. Drawing alpha 0.5 over transparent black thus stores 0.5, where SRC_ALPHA would
  // store 0.25. Over such a background the stored colour ends up multiplied by its alpha.
  ba.blendEnable = VK_TRUE;
  ba.srcColorBlendFactor = VK_BLEND_FACTOR_SRC_ALPHA;
  ba.dstColorBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
  ba.colorBlendOp = VK_BLEND_OP_ADD;
  ba.srcAlphaBlendFactor = VK_BLEND_FACTOR_ONE;
  ba.dstAlphaBlendFactor = VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
  ba.alphaBlendOp = VK_BLEND_OP_ADD;
  ba.colorWriteMask =
      VK_COLOR_COMPONENT_R_BIT | VK_COLOR_COMPONENT_G_BIT | VK_COLOR_COMPONENT_B_BIT | VK_COLOR_COMPONENT_A_BIT;
  VkPipelineColorBlendStateCreateInfo cbs{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
  cbs.attachmentCount = 1;
  cbs.pAttachments = &ba;
  // Keeps the pipelines independent of window size. Every pass must therefore set both before
  // drawing: vk_begin_ui_pass sets the viewport, and batch_draw sets a scissor per range.
  VkDynamicState dyn_states[2] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR};
  VkPipelineDynamicStateCreateInfo ds{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
  ds.dynamicStateCount = 2;
  ds.pDynamicStates = dyn_states;
  // Takes the place of a render pass object. Any image these pipelines draw into has to have this
  // colour format.
  VkPipelineRenderingCreateInfo rci{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
  rci.colorAttachmentCount = 1;
  rci.pColorAttachmentFormats = &p->color_format;
  VkGraphicsPipelineCreateInfo gi{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
  gi.pNext = &rci;
  gi.stageCount = 2;
  gi.pStages = stages;
  gi.pVertexInputState = &vi;
  gi.pInputAssemblyState = &ia;
  gi.pViewportState = &vps;
  gi.pRasterizationState = &rs;
  gi.pMultisampleState = &ms;
  gi.pColorBlendState = &cbs;
  gi.pDynamicState = &ds;
  gi.layout = p->pipe_layout;
  // The driver's compiled pipelines from the last run, when they fit.
  std::vector<uint8_t> loaded;
  // `loaded` keeps the bytes that were read, so that the save below can tell whether the cache has
  // changed.
  p->cache = pipeline_cache_open(r, &loaded);
  // The fragment shader's KIND constant (id 0) selects the vertex kind, or
  // PIPELINE_MIXED each triangle's own. A driver that compiles at creation
  // compiles the pipelines side by side.
  VkSpecializationMapEntry entry{0, 0, sizeof(int32_t)};
  // Each call of make_kind writes only its own slot here and in p->pipelines, so the threads need
  // no lock. They do share the cache object, which Vulkan synchronises internally by default.
  VkResult results[PIPELINE_COUNT];
  // Works on copies of the stages and the create info, because each kind has to point at its own
  // constant while other threads read the shared originals.
  auto make_kind = [&](int kind) {
    // The specialization data points at this local, which lives until the create call has
    // returned.
    int32_t value = kind;
    VkSpecializationInfo kind_constant{1, &entry, sizeof value, &value};
    VkPipelineShaderStageCreateInfo own_stages[2] = {stages[0], stages[1]};
    own_stages[1].pSpecializationInfo = &kind_constant;
    VkGraphicsPipelineCreateInfo own = gi;
    own.pStages = own_stages;
    results[kind] = vkCreateGraphicsPipelines(r->device, p->cache, 1, &own, nullptr, &p->pipelines[kind]);
    if (results[kind] != VK_SUCCESS) p->pipelines[kind] = VK_NULL_HANDLE;
  };
  // Kind k runs in slot k - 1, and kind 0 is made on the calling thread, so one thread fewer than
  // there are pipelines is needed.
  std::thread helpers[PIPELINE_COUNT - 1];
  for (int kind = 1; kind < PIPELINE_COUNT; ++kind) {
    // An exception leaving this loop would destroy threads that are still joinable, which
    // terminates the program.
    try {
      helpers[kind - 1] = std::thread(make_kind, kind);
    } catch (const std::system_error&) {
      make_kind(kind);  // no thread to be had: made here instead
    }
  }
  make_kind(0);
  // The threads use this function's locals by reference, so they have to end before the results
  // are read or the function returns. Slots whose kind was made inline hold no thread and are not
  // joinable.
  for (std::thread& h : helpers)
    if (h.joinable()) h.join();
  for (VkResult kind_res : results)
    if (kind_res != VK_SUCCESS) {
      // Reports the first failing kind only; pipelines that were created stay in `p` for
      // pipeline_destroy.
      std::fprintf(stderr, "orvel: CreateGraphicsPipelines: %s\n", vk_result_name(kind_res));
      return false;
    }
  // Reached only after every kind has been compiled, so the saved data covers the whole set.
  pipeline_cache_save(r, p->cache, loaded);
  VkSamplerCreateInfo si{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
  si.magFilter = VK_FILTER_LINEAR;
  si.minFilter = VK_FILTER_LINEAR;
  si.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
  // Clamping keeps linear filtering at an image's border from blending in the opposite edge.
  si.addressModeU = si.addressModeV = si.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  si.minLod = 0;
  // Higher than the last mip level an image can have, so it never limits the level chosen.
  si.maxLod = 32;
  res = vkCreateSampler(r->device, &si, nullptr, &p->sampler);
  if (res != VK_SUCCESS) {
    std::fprintf(stderr, "orvel: CreateSampler: %s\n", vk_result_name(res));
    p->sampler = VK_NULL_HANDLE;
    return false;
  }
  return true;
}

// Accepts a half-built pipeline, since each handle is tested, and a repeated call, since the
// struct is reset at the end. The GPU must be done with all of it. Destroying the pool also frees
// every descriptor set allocated from it, so sets held elsewhere become invalid.
void pipeline_destroy(Pipeline* p, Renderer* r) {
  VkDevice d = r->device;
  if (p->sampler) vkDestroySampler(d, p->sampler, nullptr);
  if (p->dset_pool) vkDestroyDescriptorPool(d, p->dset_pool, nullptr);
  if (p->dset_layout) vkDestroyDescriptorSetLayout(d, p->dset_layout, nullptr);
  for (VkPipeline pipe : p->pipelines)
    if (pipe) vkDestroyPipeline(d, pipe, nullptr);
  if (p->cache) vkDestroyPipelineCache(d, p->cache, nullptr);
  if (p->pipe_layout) vkDestroyPipelineLayout(d, p->pipe_layout, nullptr);
  if (p->vert_module) vkDestroyShaderModule(d, p->vert_module, nullptr);
  if (p->frag_module) vkDestroyShaderModule(d, p->frag_module, nullptr);
  *p = Pipeline{};
}

// Expects `view`'s image in COLOR_ATTACHMENT_OPTIMAL and leaves the pass open for the caller to
// end. `area`, when given, is x, y, width and height in pixels. The scissor is not set here.
void vk_begin_ui_pass(VkCommandBuffer cb, VkImageView view, uint32_t w, uint32_t h, const float clear[4],
                      const uint32_t* area) {
  VkRenderingAttachmentInfo att{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
  att.imageView = view;
  att.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
  // With an area, the existing pixels are kept and painted over, and the clear colour has no
  // effect. `clear` must still point at four floats, as it is copied either way.
  att.loadOp = area ? VK_ATTACHMENT_LOAD_OP_LOAD : VK_ATTACHMENT_LOAD_OP_CLEAR;
  att.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
  std::memcpy(att.clearValue.color.float32, clear, sizeof att.clearValue.color.float32);
  VkRenderingInfo ri{VK_STRUCTURE_TYPE_RENDERING_INFO};
  ri.renderArea = area ? VkRect2D{{int32_t(area[0]), int32_t(area[1])}, {area[2], area[3]}} : VkRect2D{{0, 0}, {w, h}};
  ri.layerCount = 1;
  ri.colorAttachmentCount = 1;
  ri.pColorAttachments = &att;
  vkCmdBeginRendering(cb, &ri);
  // The negative height, starting from the bottom edge, flips the y axis: clip-space y = 1 lands
  // on the top row. The viewport spans the full w x h even when only an area is repainted, so
  // geometry keeps its place.
  VkViewport vp{0, (float)h, (float)w, -(float)h, 0, 1};
  vkCmdSetViewport(cb, 0, 1, &vp);
}

// Clearing keeps the vectors' storage for the next recording. One range covering the whole target
// is put back because batch_draw walks the ranges: indices without a range would not be drawn.
void batch_reset(Window_Target* t) {
  Batch& b = t->batch;
  b.vertices.clear();
  b.indices.clear();
  b.ranges.clear();
  b.clip_stack.clear();
  Batch_Range whole;
  clip_to_scissor(t, Rect{0, 0, (float)t->fb_size[0], (float)t->fb_size[1]}, whole.clip);
  b.ranges.push_back(whole);
}

// Appends to `out` like the overload it forwards to; emptying the list is the caller's job.
void batch_plan_draws(const Batch& batch, uint32_t start, uint32_t end, Kind_Draws how, std::vector<Batch_Draw>* out) {
  batch_plan_draws(batch.vertices.data(), (uint32_t)batch.vertices.size(), batch.indices.data(),
                   (uint32_t)batch.indices.size(), start, end, how, out);
}

// Cuts the indices [start, end) into draws. Consecutive triangles of one kind form a run; a long
// run gets its own kind's pipeline, while neighbouring short runs share one mixed draw to save
// pipeline changes. The draws cover the span in its original order without gaps, so overlapping
// shapes blend as they were painted.
void batch_plan_draws(const Vertex* verts, uint32_t vertex_count, const uint32_t* idx, uint32_t index_count,
                      uint32_t start, uint32_t end, Kind_Draws how, std::vector<Batch_Draw>* out) {
  end = std::min(end, index_count);
  if (end <= start) return;
  if (how == Kind_Draws::all_mixed) {
    out->push_back({start, end - start, PIPELINE_MIXED});
    return;
  }
  // The first index of a triangle decides its kind. An index beyond the vertices falls back to
  // kind 0 instead of reading out of bounds.
  auto kind_at = [&](uint32_t index) {
    uint32_t v = idx[index];
    return v < vertex_count ? vertex_kind_index(verts[v].kind) : 0;
  };
  // Twice the triangle's area; a vertex past the batch's end covers nothing.
  auto area2_at = [&](uint32_t index) {
    if (index + 2 >= end) return 0.0f;
    uint32_t a = idx[index], b = idx[index + 1], c = idx[index + 2];
    if (a >= vertex_count || b >= vertex_count || c >= vertex_count) return 0.0f;
    const float* p = verts[a].pos;
    const float* q = verts[b].pos;
    const float* w = verts[c].pos;
    // The cross product of two edges: for (0,0), (4,0), (0,3) it is |4 * 3 - 0 * 0| = 12, twice
    // the area of 6.
    return std::abs((q[0] - p[0]) * (w[1] - p[1]) - (q[1] - p[1]) * (w[0] - p[0]));
  };
  // Doubled to compare with doubled areas. For other modes the limit is 0, which no area is below,
  // so each run is drawn by its own kind's pipeline.
  const float short_area2 = how == Kind_Draws::by_rule ? 2 * MIXED_RUN_MAX_AREA : 0;
  // The short runs met since the last long one: [stretch, run) holds
  // `stretch_runs` of them, the last of kind `stretch_kind`.
  uint32_t stretch = start, stretch_runs = 0;
  int stretch_kind = 0;
  // Emits the pending short runs, which end at `at`. A lone one gains nothing from the mixed
  // pipeline and keeps its own kind; two or more become a single mixed draw.
  auto close_stretch = [&](uint32_t at) {
    if (stretch_runs == 1) out->push_back({stretch, at - stretch, stretch_kind});
    if (stretch_runs > 1) out->push_back({stretch, at - stretch, PIPELINE_MIXED});
    stretch_runs = 0;
  };
  uint32_t run = start;
  // Example: a small kind A run at 0..6, a small kind B run at 6..18 and a large kind A run at
  // 18..24 give a mixed draw of 18 indices from 0, then a kind A draw of 6 from 18.
  while (run < end) {
    int kind = kind_at(run);
    float area2 = area2_at(run);
    uint32_t next = run + 3;
    // The scan always goes to the end of the run, but areas are added only until the limit is
    // reached, as the exact total no longer matters then.
    for (; next < end && kind_at(next) == kind; next += 3)
      if (area2 < short_area2) area2 += area2_at(next);
    // The steps of three can overshoot when the span is not a multiple of three: with end 7, a run
    // starting at 6 would reach 9.
    next = std::min(next, end);
    if (area2 < short_area2) {
      if (stretch_runs == 0) stretch = run;
      ++stretch_runs;
      stretch_kind = kind;
    } else {
      // Pending short runs go out before the long one to preserve painting order.
      close_stretch(run);
      out->push_back({run, next - run, kind});
    }
    run = next;
  }
  close_stretch(end);
}

// Records the batch into a pass the caller has already begun. `vbuf` and `ibuf` must hold this
// batch's vertices and indices, while `limit`, if given, is a further pixel rectangle (x, y,
// width, height) that all drawing is confined to.
void batch_draw(Renderer* r, VkCommandBuffer cb, const Batch& batch, VkDescriptorSet default_set,
                const float fb_size[2], VkBuffer vbuf, VkBuffer ibuf, const uint32_t attachment_size[2],
                const uint32_t* limit) {
  if (batch.indices.empty()) return;
  const Pipeline& p = r->pipeline;
  // Push constants belong to the layout every kind's pipeline shares.
  float pc[4] = {fb_size[0], fb_size[1], 0, 0};
  vkCmdPushConstants(cb, p.pipe_layout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof pc, pc);
  // Matches no pipeline index, so the first draw always binds one.
  int bound_pipeline = -1;
  VkDeviceSize zero = 0;
  vkCmdBindVertexBuffers(cb, 0, 1, &vbuf, &zero);
  vkCmdBindIndexBuffer(cb, ibuf, 0, VK_INDEX_TYPE_UINT32);
  VkDescriptorSet bound = VK_NULL_HANDLE;
  const uint32_t count = (uint32_t)batch.indices.size();
  // Borrowed from the renderer to reuse its storage; it is cleared for each range below.
  std::vector<Batch_Draw>& plan = r->draw_plan;
  for (size_t i = 0; i < batch.ranges.size(); ++i) {
    const Batch_Range& rg = batch.ranges[i];
    uint32_t start = std::min(rg.index_start, count);
    // A range stores only its start: it ends where the next begins, and the last one runs to the
    // end of the indices. Empty ranges, such as the one batch_push_image leaves behind, are
    // skipped.
    uint32_t end = i + 1 < batch.ranges.size() ? std::min(batch.ranges[i + 1].index_start, count) : count;
    if (end <= start) continue;
    // The window may have changed size since the batch was recorded.
    uint32_t x = std::min(rg.clip[0], attachment_size[0]);
    uint32_t y = std::min(rg.clip[1], attachment_size[1]);
    uint32_t w = std::min(rg.clip[2], attachment_size[0] - x);
    uint32_t h = std::min(rg.clip[3], attachment_size[1] - y);
    if (limit) {
      // Intersects the clip with the limit. A clip spanning 10..110 and a limit spanning 50..150
      // give x = 50 and w = 60. The comparisons below yield 0 for disjoint rectangles, where a
      // plain subtraction would wrap.
      const uint32_t x1 = std::min(x + w, limit[0] + limit[2]), y1 = std::min(y + h, limit[1] + limit[3]);
      x = std::max(x, limit[0]);
      y = std::max(y, limit[1]);
      w = x1 > x ? x1 - x : 0;
      h = y1 > y ? y1 - y : 0;
    }
    if (w == 0 || h == 0) continue;
    VkDescriptorSet set = rg.bind_group ? rg.bind_group : default_set;
    // A bound set stays valid across the pipeline changes below because all the pipelines share
    // one layout.
    if (set != bound) {
      vkCmdBindDescriptorSets(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, p.pipe_layout, 0, 1, &set, 0, nullptr);
      bound = set;
    }
    VkRect2D sc{{(int32_t)x, (int32_t)y}, {w, h}};
    vkCmdSetScissor(cb, 0, 1, &sc);
    plan.clear();
    // Until kinds_ready is set, each range is a single draw by the mixed pipeline.
    batch_plan_draws(batch, start, end, r->kinds_ready ? r->kind_draws : Kind_Draws::all_mixed, &plan);
    for (const Batch_Draw& d : plan) {
      if (d.pipeline != bound_pipeline) {
        vkCmdBindPipeline(cb, VK_PIPELINE_BIND_POINT_GRAPHICS, p.pipelines[d.pipeline]);
        bound_pipeline = d.pipeline;
      }
      vkCmdDrawIndexed(cb, d.count, 1, d.first, 0, 0);
    }
  }
}

// Adds the image as a quad in a range of its own, since a range can use only one texture. Does
// nothing without a current target.
void batch_push_image(Renderer* r, VkDescriptorSet dset, Rect rc, const float uv0[2], const float uv1[2],
                      const float color[4], float radius) {
  Window_Target* t = r ? r->cur : nullptr;
  if (!t) return;
  Batch& b = t->batch;
  uint32_t sc[4];
  Rect clip = b.clip_stack.empty() ? Rect{0, 0, (float)t->fb_size[0], (float)t->fb_size[1]} : b.clip_stack.back();
  clip_to_scissor(t, clip, sc);
  const uint32_t count = (uint32_t)b.indices.size();
  // The last range has no indices yet, so it is taken over instead of leaving an empty one behind.
  if (!b.ranges.empty() && b.ranges.back().index_start == count) {
    std::copy(sc, sc + 4, b.ranges.back().clip);
    b.ranges.back().bind_group = dset;
  } else {
    Batch_Range rg;
    std::copy(sc, sc + 4, rg.clip);
    rg.index_start = count;
    rg.bind_group = dset;
    b.ranges.push_back(rg);
  }
  float a = color[3] * t->alpha_multiplier;
  float cx = 0, cy = 0, hx = 0, hy = 0, rr = 0;
  // The shape's centre and half size are filled in only for rounded images; otherwise they stay
  // zero. The radius is capped at half the shorter side: a 100 x 40 image with radius 30 gets 20.
  if (radius > 0) {
    hx = rc.w / 2;
    hy = rc.h / 2;
    cx = rc.x + hx;
    cy = rc.y + hy;
    rr = std::min({radius, hx, hy});
  }
  const uint32_t base = (uint32_t)b.vertices.size();
  // Corners run from the top left to top right, bottom right and bottom left. The indices below
  // split the quad along the diagonal from corner 0 to corner 2.
  const float xs[4] = {rc.x, rc.x + rc.w, rc.x + rc.w, rc.x};
  const float ys[4] = {rc.y, rc.y, rc.y + rc.h, rc.y + rc.h};
  const float us[4] = {uv0[0], uv1[0], uv1[0], uv0[0]};
  const float vs[4] = {uv0[1], uv0[1], uv1[1], uv1[1]};
  for (int k = 0; k < 4; ++k)
    b.vertices.push_back(Vertex{
        {xs[k], ys[k]}, {color[0], color[1], color[2], a}, {cx, cy}, {hx, hy}, rr, VERTEX_KIND_IMAGE, {us[k], vs[k]}});
  for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) b.indices.push_back(base + k);
  // Opens a range with the same clip but without the image's set, so whatever is painted next goes
  // back to batch_draw's default set.
  Batch_Range after;
  std::copy(sc, sc + 4, after.clip);
  after.index_start = (uint32_t)b.indices.size();
  b.ranges.push_back(after);
}

}  // namespace orvel
