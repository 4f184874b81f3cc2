// The Vulkan renderer: instance, device and queue, one presentation target
// per window (swapchain, command buffers, per-slot vertex and index buffers,
// the batch the drawing code fills), the UI pipelines and the image cache.
// Everything here runs on the UI thread, but for the start-up work that
// needs no window (renderer_start_ahead), done on a thread of its own and
// handed over, joined, in renderer_init.
#pragma once
#include <vulkan/vulkan.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvel/core/types.h"

struct SDL_Window;

namespace orvel {

struct Window;  // the platform window record (app/platform layer)
struct Text;    // the text system's GPU state (text system)
struct Renderer;
struct Window_Target;
struct Warm_Up;  // a warm-up draw in flight (render/pipeline_warm_up.cpp)

inline constexpr uint32_t FRAMES_IN_FLIGHT = 2;

// One vertex of the UI pipeline: 56 bytes. The fragment shader shapes the
// primitive analytically from `center`, `half_size` and `radius`, chosen by
// `kind` (see VERTEX_KIND_*).
struct Vertex {
  float pos[2];
  float color[4];  // linear, straight alpha, already times the alpha multiplier
  float center[2];
  float half_size[2];
  float radius;
  float kind;
  float uv[2];  // kind 4: uv[0] is the blur distance
};
static_assert(sizeof(Vertex) == 56, "vertex layout is shared with the shader");

inline constexpr float VERTEX_KIND_RECT = 0;
inline constexpr float VERTEX_KIND_GLYPH = 1;
inline constexpr float VERTEX_KIND_IMAGE = 2;
inline constexpr float VERTEX_KIND_FLAT = 3;
inline constexpr float VERTEX_KIND_SHADOW = 4;
inline constexpr int VERTEX_KIND_COUNT = 5;

// The pipeline that draws a vertex of this kind (the shader's own cut-offs:
// halfway between kinds, anything above 3.5 a shadow).
inline int vertex_kind_index(float kind) {
  return kind < 0.5f ? 0 : kind < 1.5f ? 1 : kind < 2.5f ? 2 : kind < 3.5f ? 3 : 4;
}

// Besides one pipeline per kind, the mixed pipeline picks each triangle's
// kind by its first vertex in the shader, each kind's branch the same work
// as that kind's own pipeline. It draws stretches where kinds alternate in
// short runs (a label's background, then its glyphs, for every label): a
// software rasteriser pays for each draw in time and in binning memory, and
// for the mixed pipeline in every kind's work on each of its pixels.
inline constexpr int PIPELINE_MIXED = VERTEX_KIND_COUNT;
inline constexpr int PIPELINE_COUNT = VERTEX_KIND_COUNT + 1;

// A run of indices drawn with one scissor and one descriptor set.
struct Batch_Range {
  uint32_t clip[4] = {0, 0, 0, 0};  // pixel scissor x, y, w, h
  uint32_t index_start = 0;
  VkDescriptorSet bind_group = VK_NULL_HANDLE;  // null: the target's default set
};

// Leaves the elements a resize appends unset: the batch's arrays grow by a
// run of quads at a time, each element written right after, and setting
// them to zero first would double the stores of tens of thousands of glyphs
// a frame.
template <class T>
struct Unset_Allocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = Unset_Allocator<U>;
  };
  Unset_Allocator() = default;
  template <class U>
  Unset_Allocator(const Unset_Allocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};

struct Batch {
  std::vector<Vertex, Unset_Allocator<Vertex>> vertices;
  std::vector<uint32_t, Unset_Allocator<uint32_t>> indices;  // absolute
  std::vector<Batch_Range> ranges;
  std::vector<Rect> clip_stack;  // each entry already intersected with the one below
};

// One draw of a batch range: `count` indices from `first`, drawn by
// `pipeline` (a vertex kind's index or PIPELINE_MIXED).
struct Batch_Draw {
  uint32_t first = 0;
  uint32_t count = 0;
  int pipeline = 0;
};

// How a range's runs of one kind become draws. A run of triangles covering
// less than MIXED_RUN_MAX_AREA (logical pixels, summed over its triangles)
// is short; two or more short runs in a row are one draw of the mixed
// pipeline. Any other run is a draw of its kind's pipeline: a long run saves
// nothing by joining others, and its pixels keep the cheaper shader. Below
// the limit: a label's background (34 x 13), an icon, a word's glyphs;
// above it: panels, large pictures, a line of some twenty glyphs. On
// lavapipe a frame of a crowd of viewport labels took least time with the
// limit between 1,024 and 2,048 (some 40 % less than no mixed draws, a quarter
// less than mixing every range whole).
enum class Kind_Draws {
  by_rule,    // as above
  per_kind,   // every run by its kind's pipeline
  all_mixed,  // the whole range by the mixed pipeline
};
inline constexpr float MIXED_RUN_MAX_AREA = 2048;

struct Pipeline {
  VkShaderModule vert_module = VK_NULL_HANDLE;
  VkShaderModule frag_module = VK_NULL_HANDLE;
  VkDescriptorSetLayout dset_layout = VK_NULL_HANDLE;
  VkPipelineLayout pipe_layout = VK_NULL_HANDLE;
  VkPipeline pipelines[PIPELINE_COUNT] = {};  // one per vertex kind, then the mixed one; same state
  VkSampler sampler = VK_NULL_HANDLE;
  VkDescriptorPool dset_pool = VK_NULL_HANDLE;
  VkFormat color_format = VK_FORMAT_UNDEFINED;  // the attachment format it was built for
  VkPipelineCache cache = VK_NULL_HANDLE;       // seeded from and saved to the cache file
};

// Persistent upload state of a single-level image that is updated often.
struct Image_Stream {
  VkBuffer buf = VK_NULL_HANDLE;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  void* ptr = nullptr;
  VkDeviceSize size = 0;
  VkCommandBuffer cb = VK_NULL_HANDLE;
  VkFence fence = VK_NULL_HANDLE;
  bool pending = false;
};

// Two read-back copies of a target's pixels, the last two a frame looked
// at, kept mapped: what another renderer changed is where they differ.
struct Image_Watch {
  VkBuffer buf[2] = {};
  VkDeviceMemory mem[2] = {};
  void* ptr[2] = {};
  VkDeviceSize size = 0;
  uint32_t cur = 0;                   // the copy read last
  bool primed = false;                // the last copy holds what the owner's window shows
  const void* owner = nullptr;        // the target whose frames it was read for
  uint32_t region[4] = {0, 0, 0, 0};  // the texels read (x, y, w, h)
};

struct Image_Entry {
  VkImage image = VK_NULL_HANDLE;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VkDescriptorSet dset = VK_NULL_HANDLE;
  uint32_t width = 0, height = 0;
  uint32_t mip_count = 1;
  bool external = false;  // a render target another renderer draws into
  bool pinned = false;    // never evicted
  Image_Stream stream;
  uint64_t last_use = 0;
  // The renderer's content serial when the image's pixels last changed
  // (renderer_note_image_changed): a frame that differs from the one shown
  // only by such changes redraws the rectangles the image covers.
  uint64_t changed_serial = 0;
  Image_Watch watch;  // targets only
};

inline constexpr size_t IMAGE_CACHE_MAX_ENTRIES = 256;
// A picture file the cache decodes by its path is read whole, up to this.
inline constexpr uint64_t IMAGE_FILE_MAX_BYTES = uint64_t{256} << 20;

struct Image_Cache {
  std::unordered_map<std::string, Image_Entry*> entries;
  uint64_t use_counter = 0;
  VkDescriptorPool dset_pool = VK_NULL_HANDLE;
};

// A GPU object whose release waits until no frame in flight can use it.
struct Deferred_Release {
  VkImage image = VK_NULL_HANDLE;
  VkImageView view = VK_NULL_HANDLE;
  VkDeviceMemory mem = VK_NULL_HANDLE;
  VkBuffer buffer = VK_NULL_HANDLE;
  VkDeviceMemory buffer_mem = VK_NULL_HANDLE;
  VkDescriptorSet dset = VK_NULL_HANDLE;
  VkDescriptorPool dset_pool = VK_NULL_HANDLE;
  uint64_t after_serial = 0;  // every submission up to this one must have finished
  // Targets that were recording a frame when the object was released: their
  // next submission may still reference it.
  std::vector<Window_Target*> recording;
};

struct Window_Target {
  Window* platform = nullptr;
  bool platform_owned = false;
  SDL_Window* window = nullptr;
  VkSurfaceKHR surface = VK_NULL_HANDLE;
  VkSwapchainKHR swapchain = VK_NULL_HANDLE;
  VkSurfaceFormatKHR swap_format{};
  uint32_t swap_extent[2] = {0, 0};
  std::vector<VkImage> swap_images;
  std::vector<VkImageView> swap_views;
  VkCommandBuffer cmd_buffers[FRAMES_IN_FLIGHT] = {};
  VkSemaphore image_available[FRAMES_IN_FLIGHT] = {};
  VkFence in_flight[FRAMES_IN_FLIGHT] = {};
  std::vector<VkSemaphore> render_finished;  // one per swapchain image
  uint64_t frame = 0;                        // frames presented
  uint64_t frame_begun = 0;                  // frames begun, drawn or not: per-frame caches key on it
  uint32_t cur_slot = 0, cur_image = 0;
  Batch batch;
  VkCommandPool cmd_pool = VK_NULL_HANDLE;
  VkBuffer vertex_buf[FRAMES_IN_FLIGHT] = {};
  VkDeviceMemory vertex_mem[FRAMES_IN_FLIGHT] = {};
  VkDeviceSize vertex_buf_bytes[FRAMES_IN_FLIGHT] = {};
  VkBuffer index_buf[FRAMES_IN_FLIGHT] = {};
  VkDeviceMemory index_mem[FRAMES_IN_FLIGHT] = {};
  VkDeviceSize index_buf_bytes[FRAMES_IN_FLIGHT] = {};
  // The buffer is in cached host memory, which the CPU reads at its own
  // speed (a software device's memory is).
  bool vertex_readable[FRAMES_IN_FLIGHT] = {};
  bool index_readable[FRAMES_IN_FLIGHT] = {};
  VkDescriptorSet dset = VK_NULL_HANDLE;
  float frame_clear[4] = {0, 0, 0, 0};
  uint32_t fb_size[2] = {0, 0};     // logical units
  uint32_t fb_size_px[2] = {0, 0};  // pixels
  float scale = 1;
  bool frame_valid = false;
  float alpha_multiplier = 1;

  // No swapchain could be made the last time it was (re)created: nothing is
  // acquired from this target until a later resize succeeds.
  bool swapchain_broken = false;
  // Submission serial of each slot's last submit (0 = never submitted).
  uint64_t slot_serial[FRAMES_IN_FLIGHT] = {0, 0};
  // Use counter of the image cache when the current frame began.
  uint64_t frame_use_start = 0;
  // An offscreen canvas is being painted into the batch (offscreen_begin
  // until offscreen_render): it holds images like a frame does.
  bool offscreen_recording = false;

  // What the window shows: the last presented batch and what else decided
  // its pixels. A frame that would draw the same is not drawn again.
  // The window asked for pixels this frame (shown, exposed, resized): the
  // frame is drawn whatever it holds. frame_end clears it.
  bool must_draw = false;
  // The window's picture, drawn here and copied into the swapchain's image
  // at each present: a swapchain image's pixels are not kept from one
  // present to the next, this image's are. A frame whose batch equals the
  // shown one and whose only other changes are some images' pixels draws
  // just the rectangles those images cover into it (clearing and drawing
  // the whole batch scissored to them, so each pixel is the one a whole
  // frame would draw), and presents it. Made with the first frame after
  // the swapchain, released with it; when it cannot be made, frames draw
  // whole into the swapchain's image.
  struct Kept {
    VkImage image = VK_NULL_HANDLE;
    VkDeviceMemory mem = VK_NULL_HANDLE;
    VkImageView view = VK_NULL_HANDLE;
    bool valid = false;   // holds the last frame submitted
    bool failed = false;  // could not be made for this swapchain
    // On a software device, a damaged frame's rectangles go from here to
    // the window through `sink` (the platform's, null where there is none),
    // copied out into the host buffer `rbuf` (mapped at `rptr`).
    void* sink = nullptr;
    bool sink_tried = false;
    VkBuffer rbuf = VK_NULL_HANDLE;
    VkDeviceMemory rmem = VK_NULL_HANDLE;
    void* rptr = nullptr;
    VkDeviceSize rbytes = 0;
  } kept;
  // Frames drawn as damaged rectangles only, and the last such frame's
  // rectangles: their bounds (pixels x, y, w, h) and count; of them, those
  // put onto the window by their rectangles instead of a present.
  uint64_t partial_frames = 0;
  uint64_t direct_frames = 0;
  uint32_t last_damage[4] = {0, 0, 0, 0};
  uint32_t last_damage_count = 0;
  // What the window shows: the last frame presented. Its vertices and
  // indices are read back from the slot that drew it when the CPU reads
  // that slot's memory at its own speed, else kept as a copy.
  struct Shown {
    bool valid = false;
    Batch batch;        // clip_stack unused; vertices and indices empty while `slot` holds them
    int32_t slot = -1;  // the slot whose buffers hold the vertices and indices, or -1
    size_t vertex_count = 0, index_count = 0;
    float clear[4] = {0, 0, 0, 0};
    uint32_t fb_size[2] = {0, 0};
    uint32_t extent[2] = {0, 0};
    VkDescriptorSet dset = VK_NULL_HANDLE;
    uint64_t content_serial = 0;
    Kind_Draws kinds = Kind_Draws::by_rule;  // how its triangles were given pipelines
  } shown;
};

// What the embedding host supplies instead of SDL (window with `embedded`).
struct Vk_Embed {
  const char* const* instance_exts = nullptr;
  uint32_t instance_ext_count = 0;
  // Returns true and the surface on success.
  bool (*create_surface)(VkInstance, void* user, VkSurfaceKHR* out) = nullptr;
  void* user = nullptr;
};

struct Renderer_Start;

struct Renderer_Options {
  bool lazy_present = true;  // negation of the app's continuous_redraw
  // Khronos validation plus a debug messenger that counts and prints every
  // message; also switched on by ORVEL_VALIDATION=1 in the environment.
  bool validation = false;
  // The file the driver's compiled pipelines are kept in between runs
  // (empty: none). A file made by another driver or device is ignored.
  std::string pipeline_cache_path;
  // Start-up work begun ahead of the window (renderer_start_ahead); taken
  // over, and released, by renderer_init.
  Renderer_Start* ahead = nullptr;
};

// Hooks through which the text system and the run loop take part in the
// renderer's life cycle; any may be null.
struct Renderer_Hooks {
  void* user = nullptr;
  // frame_begin, after the batch was emptied (wrap cache, overlay list).
  void (*frame_reset)(Renderer*, Window_Target*, void* user) = nullptr;
  // frame_end before upload; returns true when the atlas image was re-created
  // (then every target's default set is rewritten to `atlas_view`).
  bool (*text_upload)(Renderer*, void* user) = nullptr;
  // renderer_destroy, before the device goes: release the text system's GPU state.
  void (*text_release)(Renderer*, void* user) = nullptr;
  // Called when a target is taken down: its owner lets go of what it keeps
  // per window (the widget store) and, when the target owns it, of the
  // window record and SDL window.
  void (*target_release)(Renderer*, Window_Target*, void* user) = nullptr;
};

// Test-only fault injection: each counter makes the next N such calls fail.
struct Renderer_Faults {
  int fail_submit = 0;
  int fail_buffer_alloc = 0;
  int fail_swapchain = 0;
};

struct Renderer {
  VkInstance instance = VK_NULL_HANDLE;
  VkPhysicalDevice phys_device = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;
  VkQueue queue = VK_NULL_HANDLE;
  uint32_t queue_family_idx = 0;
  VkPhysicalDeviceMemoryProperties mem_props{};
  uint32_t max_image_dim = 0;  // the device's largest 2D image side
  bool lazy_present = true;
  VkPresentModeKHR present_mode = VK_PRESENT_MODE_FIFO_KHR;
  void* wrap_cache = nullptr;  // the text helpers' per-frame wrap cache
  VkCommandPool device_cmd_pool = VK_NULL_HANDLE;
  Pipeline pipeline;
  Kind_Draws kind_draws = Kind_Draws::by_rule;  // tests draw a batch each way
  // False from a window's start until its first frame is submitted, which
  // draws every run by the mixed pipeline: a driver that compiles shaders at
  // their first draw then compiles one pipeline before that frame instead of
  // one per kind it shows (on lavapipe some 120 ms against 180 ms for the
  // rectangles' and the glyphs'). The kinds' own follow behind it.
  bool kinds_ready = true;
  std::vector<Batch_Draw> draw_plan;  // batch_draw's scratch list
  Warm_Up* warm_up = nullptr;         // a warm-up draw in flight, released at the next frame
  Text* text = nullptr;
  // The fallback atlas view bound at binding 0 of every target's default set.
  // A 1x1 white image until the text system hands in its own.
  VkImageView atlas_view = VK_NULL_HANDLE;
  Image_Cache images;
  bool dmabuf_ok = false;
  bool dmabuf_foreign = false;
  std::vector<Window_Target*> targets;
  Window_Target* cur = nullptr;

  Renderer_Hooks hooks;
  Renderer_Faults faults;
  bool headless = false;
  VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
  uint32_t validation_messages = 0;  // messages the validation layer reported
  uint64_t submit_serial = 0;        // submissions of frames so far
  // Counts every change to what a batch may show besides the batch itself:
  // image uploads and renders into images, descriptor writes, swapchains
  // made again, and submissions of a renderer sharing the queue.
  uint64_t content_serial = 0;
  // The content serial of the last change that is not one image's pixels
  // (renderer_note_content_changed): a frame after it is drawn whole.
  uint64_t whole_change_serial = 0;
  // Every frame is drawn and presented even when it shows what the window
  // shows already (frame-time benchmarks).
  bool present_every_frame = false;
  std::vector<Deferred_Release> deferred;
  // The placeholder atlas made at start-up.
  VkImage white_image = VK_NULL_HANDLE;
  VkDeviceMemory white_mem = VK_NULL_HANDLE;
  VkImageView white_view = VK_NULL_HANDLE;
  // Where pipeline_init reads and writes the pipeline cache (empty: nowhere).
  std::string pipeline_cache_path;
  // Scratch lists reused by the shape tessellators.
  std::vector<float> scratch_pts;
  std::vector<float> scratch_cols;
  std::vector<float> scratch_aux;
};

// Start-up for a primary window: instance, surface, device, queue, command
// pool, the primary target, the pipeline, the image cache and the target's
// descriptor set. `platform` is the window record the run loop uses to name
// the window; `handle` its SDL window. On failure the message was printed and
// whatever was made is released by renderer_destroy.
bool renderer_init(Renderer* r, Window* platform, SDL_Window* handle, const Vk_Embed* embed,
                   const Renderer_Options& opts);
// Begins on a thread of its own the start-up work that needs no window: the
// instance (with every window-system surface extension the loader offers),
// the device the window will most likely present with, the placeholder
// atlas, the image cache's pool and the pipelines for B8G8R8A8_SRGB, the
// format swapchains are asked for first. The window is opened meanwhile;
// renderer_init then keeps what suits the window's surface and its
// swapchain's format and makes the rest again, so the result is the same as
// without it. Null when validation is on (its messages belong to the
// renderer they count for).
Renderer_Start* renderer_start_ahead(const Renderer_Options& opts);
// Waits for and releases a start that renderer_init was never given.
void renderer_start_discard(Renderer_Start* s);
// Start-up without any window (offscreen rendering, tests, benchmarks): the
// pipeline targets B8G8R8A8_SRGB, like the swapchain would.
bool renderer_init_headless(Renderer* r, const Renderer_Options& opts);
void renderer_destroy(Renderer* r);

// Secondary windows: builds a complete target (surface, swapchain, commands,
// default set), appends it and shows one empty frame cleared to `clear` (the
// window's background, so it never flashes another colour before its first
// drawn frame). Null on failure, with the partly built target taken down.
Window_Target* renderer_open_target(Renderer* r, Window* platform, SDL_Window* handle, bool platform_owned,
                                    const float clear[4]);
void renderer_close_target(Renderer* r, Window_Target* t);
// The window reported a resize: re-create the swapchain when the window has a
// pixel size. Afterwards `cur` is the primary target again.
void renderer_resize_target(Renderer* r, Window_Target* t);
Window_Target* renderer_find_target(Renderer* r, const Window* platform);

// A frame: frame_begin starts the target's batch; frame_end draws and
// presents it, unless it equals the frame the window shows (same batch,
// clear colour and size, no content change since, no window event that asks
// for pixels): then nothing is drawn and the window keeps its picture.
bool frame_begin(Renderer* r, Window* window, const float clear[4]);
void frame_end(Renderer* r);
// Something a batch may show changed outside the batch (an image's pixels, a
// descriptor): the next frame of every target is drawn.
inline void renderer_note_content_changed(Renderer* r) {
  if (r) r->whole_change_serial = ++r->content_serial;
}
// The pixels of the image `e` changed, and nothing else: the next frame of
// a target that shows what it showed redraws only where the image is drawn.
inline void renderer_note_image_changed(Renderer* r, Image_Entry* e) {
  if (r && e) e->changed_serial = ++r->content_serial;
}
// Another renderer sharing the queue submitted work: the images it draws
// into (the cache's external targets) may have changed, nothing else.
void renderer_note_targets_changed(Renderer* r);

// Gives every target a default set whose binding 0 is `view` (null: the
// white placeholder). The sets it replaces are released once the frames in
// flight that may have bound them have finished.
void renderer_set_atlas_view(Renderer* r, VkImageView view);

// Targets (each acts on `cur`).
bool vk_create_swapchain(Renderer* r, Window* window);
void vk_destroy_swapchain(Renderer* r);
bool vk_create_commands_and_sync(Renderer* r);
void vk_destroy_commands_and_sync(Renderer* r);
bool vk_create_render_finished_semaphores(Renderer* r);
void vk_destroy_render_finished_semaphores(Renderer* r);
bool target_vk_init(Renderer* r, Window_Target* t, Pipeline* p);
void target_vk_destroy(Renderer* r, Window_Target* t, Pipeline* p);

// Helpers.
bool vk_has_device_ext(Renderer* r, const char* name);
// Finds a memory type; false (with a message) when none matches.
bool vk_find_mem_type(Renderer* r, uint32_t type_bits, VkMemoryPropertyFlags props, uint32_t* out_index);
// A host-visible, host-coherent buffer bound at offset 0; null memory (and a
// null buffer) on failure.
// `out_flags`, when given, gets the property flags of the memory chosen.
VkDeviceMemory vk_make_buffer(Renderer* r, VkDeviceSize size, VkBufferUsageFlags usage, VkBuffer* out_buffer,
                              VkMemoryPropertyFlags* out_flags = nullptr);
VkCommandBuffer vk_begin_one_shot(Renderer* r);
void vk_end_one_shot(Renderer* r, VkCommandBuffer cb);
void vk_image_barrier(VkCommandBuffer cb, VkImage image, const VkImageSubresourceRange& range, VkAccessFlags src_access,
                      VkAccessFlags dst_access, VkImageLayout old_layout, VkImageLayout new_layout,
                      VkPipelineStageFlags src_stage, VkPipelineStageFlags dst_stage);
const char* vk_result_name(VkResult res);

// Maps `mem`, copies `n` bytes from `src` into it and unmaps it.
VkResult vk_write_memory(Renderer* r, VkDeviceMemory mem, const void* src, VkDeviceSize n);

// A 2D image of one layer with optimal tiling, starting UNDEFINED, bound to
// device-local memory of its own.
struct Vk_Image_Desc {
  uint32_t width = 0, height = 0;
  uint32_t mips = 1;
  VkFormat format = VK_FORMAT_UNDEFINED;
  VkImageUsageFlags usage = 0;
  VkImageCreateFlags flags = 0;
};
// VK_SUCCESS, or the failing result with nothing left behind; `failed_call`
// (may be null) then names the call that failed ("CreateImage" or
// "AllocateMemory") for the caller's own message.
VkResult vk_make_image(Renderer* r, const Vk_Image_Desc& d, VkImage* out_image, VkDeviceMemory* out_mem,
                       const char** failed_call);
// A 2D colour view of the first `mips` levels; null on failure.
VkResult vk_make_view(Renderer* r, VkImage image, VkFormat format, uint32_t mips, VkImageView* out);
// Points binding 0 of `set` (the pipeline's layout) at `view` in
// SHADER_READ_ONLY_OPTIMAL, sampled with `sampler`.
void vk_write_image_set(Renderer* r, VkDescriptorSet set, VkSampler sampler, VkImageView view);
// A set of the pipeline's layout from `pool`, binding 0 already pointing at
// `view` (see vk_write_image_set); null on failure.
VkResult vk_make_image_set(Renderer* r, VkDescriptorPool pool, VkImageView view, VkDescriptorSet* out);
// A pool of 256 combined-image-sampler sets that can be freed one by one.
VkResult vk_make_image_set_pool(Renderer* r, VkDescriptorPool* out);

// Writing pixels into a sampled image. vk_begin_upload starts a one-shot
// command buffer and moves the first `mips` levels to TRANSFER_DST_OPTIMAL
// (from UNDEFINED when `fresh`, else from SHADER_READ_ONLY_OPTIMAL); null when
// no command buffer could be made. vk_stage_region records copies into it;
// vk_end_upload moves the levels back to SHADER_READ_ONLY_OPTIMAL, submits,
// waits for the queue and frees the staging buffers.
struct Vk_Staging {
  std::vector<VkBuffer> bufs;
  std::vector<VkDeviceMemory> mems;
  void release(Renderer* r);
};
VkCommandBuffer vk_begin_upload(Renderer* r, VkImage image, uint32_t mips, bool fresh);
void vk_end_upload(Renderer* r, VkCommandBuffer cb, VkImage image, uint32_t mips, Vk_Staging* staging);
// Copies the w x h rectangle at (x, y) of level `level` from `src` (rows
// `src_pitch` bytes apart, `px_bytes` per pixel) through a new staging buffer
// kept in `staging` until the command buffer has run.
bool vk_stage_region(Renderer* r, VkCommandBuffer cb, VkImage image, uint32_t level, uint32_t x, uint32_t y, uint32_t w,
                     uint32_t h, uint32_t px_bytes, const uint8_t* src, size_t src_pitch, Vk_Staging* staging);
// The two layout changes around a transfer into a sampled image.
void vk_barrier_for_upload(VkCommandBuffer cb, VkImage image, uint32_t mips, bool fresh);
void vk_barrier_for_sampling(VkCommandBuffer cb, VkImage image, uint32_t mips);
// Fills a fresh single-level image with `color` and leaves it ready to sample.
bool vk_clear_image(Renderer* r, VkImage image, const VkClearColorValue& color);

// Queues a GPU object for release once no frame that may use it is in flight.
void renderer_defer_release(Renderer* r, const Deferred_Release& d);
// Releases what the frames in flight no longer use.
void renderer_collect_deferred(Renderer* r);

// The pipeline (pipeline.cpp).
bool pipeline_init(Pipeline* p, Renderer* r, VkFormat color_format);
void pipeline_destroy(Pipeline* p, Renderer* r);
bool vk_make_shader_module(Renderer* r, const uint32_t* code, size_t size_bytes, VkShaderModule* out);
// The draws of indices [start, end) of `batch` (whole triangles from
// `start`; a last partial one goes with the run before it), appended to
// `out` in the batch's order. A triangle's kind is its first vertex's.
void batch_plan_draws(const Batch& batch, uint32_t start, uint32_t end, Kind_Draws how, std::vector<Batch_Draw>* out);
// The same for a batch's vertices and indices wherever they are kept.
void batch_plan_draws(const Vertex* verts, uint32_t vertex_count, const uint32_t* idx, uint32_t index_count,
                      uint32_t start, uint32_t end, Kind_Draws how, std::vector<Batch_Draw>* out);

// Records the draws of `batch` into `cb` (inside a rendering pass, viewport
// set). `fb_size` is the logical screen size pushed to the vertex shader;
// scissors are kept inside `attachment_size` (pixels).
// With `limit` (pixels x, y, w, h), every scissor is also kept inside it
// and ranges outside it are not drawn.
void batch_draw(Renderer* r, VkCommandBuffer cb, const Batch& batch, VkDescriptorSet default_set,
                const float fb_size[2], VkBuffer vbuf, VkBuffer ibuf, const uint32_t attachment_size[2],
                const uint32_t* limit = nullptr);
// Begins dynamic rendering over the whole w x h colour attachment `view`
// (in COLOR_ATTACHMENT_OPTIMAL), cleared to `clear` and stored, with the
// viewport flipped so that y grows downwards as in the batch. With `area`
// (pixels x, y, w, h) the pass covers only that rectangle and keeps the
// pixels it holds (the caller clears what it redraws).
void vk_begin_ui_pass(VkCommandBuffer cb, VkImageView view, uint32_t w, uint32_t h, const float clear[4],
                      const uint32_t* area = nullptr);
// Empties the batch of `t` and opens one whole-window range.
void batch_reset(Window_Target* t);
// Textured quad with its own descriptor set (kind 2).
void batch_push_image(Renderer* r, VkDescriptorSet dset, Rect rect, const float uv0[2], const float uv1[2],
                      const float color[4], float radius);

}  // namespace orvel
