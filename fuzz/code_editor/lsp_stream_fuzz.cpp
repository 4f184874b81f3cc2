// Feeds arbitrary bytes to the language-server client as the server's
// output: the framing (headers, lengths, bodies cut across reads, at places
// the input's first byte chooses) and the messages' JSON, handled as the
// client handles them with no server running. Nothing may crash, and a body
// that reads as JSON is written back as JSON that reads the same (when
// it is UTF-8).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/utf8.h"
#include "code_editor/lsp/client.h"
#include "code_editor/lsp/json.h"

using namespace code_editor::lsp;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t step = size_t(data[0]) + 1;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  Client c = client_init();
  for (size_t at = 0; at < bytes.size() && !c.dead; at += step) client_feed_bytes(c, bytes.substr(at, step));
  client_destroy(c);

  Frame f = decode_message(bytes);
  if (f.status == Frame_Status::Message) {
    if (f.header_len > bytes.size() || f.body_len > bytes.size() - f.header_len) std::abort();
    std::string_view body = bytes.substr(f.header_len, f.body_len);
    ambervane::Json5Doc doc;
    Json root = Json_Parse(body, doc);
    if (root.valid()) {
      std::string once;
      Json_Write(once, root);
      ambervane::Json5Doc doc2;
      Json again = Json_Parse(once, doc2);
      std::string twice;
      // Bytes that aren't UTF-8 are written as U+FFFD, which may make two
      // keys of an object one: only a body that is UTF-8 must read again.
      if (!again.valid() && ambervane::utf8_valid(body)) std::abort();
      if (!again.valid()) return 0;
      Json_Write(twice, again);
      if (twice != once) std::abort();
      Json_ReadRange(root.get("range"));
      Json_ReadPosition(root.get("position"));
    }
  }
  // The body as a whole message of its own, framed as the client frames.
  ambervane::Json5Doc doc;
  if (Json_Parse(bytes, doc).valid()) {
    const std::string framed = frame_message(bytes);
    Frame g = decode_message(framed);
    if (g.status != Frame_Status::Message || g.body_len != bytes.size()) std::abort();
  }
  return 0;
}
