// File dialog back-ends. Each runs on the dialog's own thread and blocks
// until the user answers or shutdown cancels it.
//
// zenity is preferred when it is on PATH (it works on any X11 or Wayland
// desktop and under Xvfb); the desktop portal is next; with neither, the
// dialog is answered as cancelled and an "orvel: " line says why.
#include "orvel/services/dialog_backends.h"

#include <dbus/dbus.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/process.h"
#include "base/text_lines.h"

namespace orvel {

// A name without a slash is tried in each PATH directory in order and the first match wins; a name
// with a slash skips PATH and is tested as given. An empty string means nothing was found, which
// is how platform_dialog_backend() decides to move on.
std::string find_on_path(std::string_view name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string_view::npos) {
    std::string p(name);
    return ::access(p.c_str(), X_OK) == 0 ? p : std::string();
  }
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::string_view rest(path);
  while (true) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    // An empty PATH element means the current directory: "/usr/bin::/bin" yields
    // "/usr/bin/zenity", "./zenity", "/bin/zenity".
    std::string cand = std::string(dir.empty() ? "." : dir) + "/" + std::string(name);
    struct stat st;
    // The regular-file test is needed because directories usually carry the execute bit too, so
    // access() alone would accept a directory named like the program.
    if (::stat(cand.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(cand.c_str(), X_OK) == 0) return cand;
    // The test comes after the candidate has been tried, so the last element, which has no colon
    // behind it, is still searched.
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

// Normalises a semicolon-separated list of extensions to globs for both back-ends. "*.png; jpg ;*"
// gives "*.png", "*.jpg", "*", and ".tar.gz" gives "*.tar.gz" because only leading dots, stars and
// spaces are stripped.
std::vector<std::string> filter_globs(std::string_view pattern) {
  std::vector<std::string> out;
  while (!pattern.empty()) {
    size_t semi = pattern.find(';');
    std::string_view ext = pattern.substr(0, semi);
    while (!ext.empty() && (ext.front() == ' ' || ext.front() == '*' || ext.front() == '.')) ext.remove_prefix(1);
    while (!ext.empty() && ext.back() == ' ') ext.remove_suffix(1);
    if (ext.empty()) {
      // Nothing is left after stripping: "*" or "*.*" meant every file and becomes "*", while a
      // blank piece, as in "png;;jpg", is dropped.
      if (pattern.substr(0, semi).find('*') != std::string_view::npos) out.emplace_back("*");
    } else {
      out.push_back("*." + std::string(ext));
    }
    if (semi == std::string_view::npos) break;
    pattern.remove_prefix(semi + 1);
  }
  return out;
}

// Follows symbolic links, so a link to a directory counts as one; a path that cannot be examined
// counts as not a directory.
static bool is_dir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Builds the whole argument vector without running anything; element 0 is the executable itself.
std::vector<std::string> zenity_arguments(const Dialog_Request& req, const std::string& exe) {
  std::vector<std::string> a{exe, "--file-selection"};
  switch (req.kind) {
    case File_Dialog_Kind::Open: a.emplace_back("--title=Open File"); break;
    case File_Dialog_Kind::Save:
      a.emplace_back("--title=Save File");
      a.emplace_back("--save");
      a.emplace_back("--confirm-overwrite");
      break;
    case File_Dialog_Kind::Open_Folder:
      a.emplace_back("--title=Select Folder");
      a.emplace_back("--directory");
      break;
  }
  // Multiple choice applies to opening files only; allow_many is ignored for Save and Open_Folder
  // here.
  if (req.allow_many && req.kind == File_Dialog_Kind::Open) {
    a.emplace_back("--multiple");
    // Paths may hold '|' (zenity's default separator) but hardly ever a line feed.
    a.emplace_back("--separator=\n");
  }
  if (req.default_location && !req.default_location->empty()) {
    std::string loc = *req.default_location;
    // With the trailing slash the dialog starts inside the folder; without it, "/home/u" would be
    // taken as the entry "u" within "/home".
    if (is_dir(loc) && loc.back() != '/') loc += '/';
    a.push_back("--filename=" + loc);
  }
  if (req.kind != File_Dialog_Kind::Open_Folder && req.filter_names && req.filter_patterns) {
    // Names and patterns are paired by index, so surplus entries in the longer list are ignored
    // rather than read out of range.
    size_t n = std::min(req.filter_names->size(), req.filter_patterns->size());
    for (size_t i = 0; i < n; i++) {
      // The name "Images" with the pattern "png;jpg" becomes "--file-filter=Images | *.png *.jpg".
      std::string f = "--file-filter=";
      // '|' separates the name from the globs in zenity's syntax.
      for (char ch : (*req.filter_names)[i]) f += ch == '|' ? '/' : ch;
      f += " |";
      for (auto& g : filter_globs((*req.filter_patterns)[i])) f += " " + g;
      a.push_back(std::move(f));
    }
  }
  return a;
}

// Expects one path per line, matching the line feed separator that zenity_arguments() asks for.
// Empty lines are dropped, so output holding nothing else yields no paths.
std::vector<std::string> zenity_parse_output(std::string_view out) {
  std::vector<std::string> paths;
  for (std::string_view line : ambervane::TextLines(out))
    if (!line.empty()) paths.emplace_back(line);
  return paths;
}

// Returns -1 for a character that is not a hex digit, which lets the caller tell a bad escape from
// the digit 0.
static int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string file_uri_to_path(std::string_view uri) {
  constexpr std::string_view prefix = "file://";
  if (uri.substr(0, prefix.size()) != prefix) return {};
  uri.remove_prefix(prefix.size());
  // "file://localhost/x" names the same file as "file:///x".
  if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
  if (uri.empty() || uri.front() != '/') return {};
  std::string out;
  for (size_t i = 0; i < uri.size(); i++) {
    // Both digits must lie inside the string. A cut-off or malformed escape, such as a final "%4"
    // or "%zz", is copied literally instead of failing the whole path.
    if (uri[i] == '%' && i + 2 < uri.size()) {
      int hi = hexval(uri[i + 1]), lo = hexval(uri[i + 2]);
      if (hi >= 0 && lo >= 0) {
        // For "%2F" hi is 2 and lo is 15, giving 47, the slash.
        char ch = (char)(hi * 16 + lo);
        if (ch == '\0') return {};  // a path can never hold NUL
        out += ch;
        // Steps over the two digits; the loop's own increment steps over the percent sign.
        i += 2;
        continue;
      }
    }
    out += uri[i];
  }
  return out;
}

// ---- zenity ---------------------------------------------------------------------

namespace {

// Runs one zenity process per request and holds no state between requests except the program's
// path.
class Zenity_Backend final : public Dialog_Backend {
 public:
  explicit Zenity_Backend(std::string exe) : exe_(std::move(exe)) {}

  // The early returns leave ans.cancelled at the value Dialog_Answer starts with and rely on it
  // meaning cancelled. An error text is added only where no dialog could be shown or its result
  // could not be read.
  Dialog_Answer run(const Dialog_Request& req, const std::atomic<bool>& cancelled) override {
    Dialog_Answer ans;
    std::vector<std::string> args = zenity_arguments(req, exe_);
    // GTK chatters on stderr; keep the user's terminal clean. A cancel
    // (shutdown) ends zenity with SIGTERM.
    ambervane::ProcessResult r = ambervane::Process_Run({.argv = std::move(args),
                                                         .input = ambervane::ProcessStream::Inherit,
                                                         .errors = ambervane::ProcessStream::Null,
                                                         .lookUp = false,
                                                         .outputCap = 1u << 20,
                                                         .cancel = &cancelled,
                                                         .cancelSignal = SIGTERM});
    if (!r.started) {
      std::fprintf(stderr, "orvel: could not start zenity (%s); the dialog is cancelled\n", r.error.c_str());
      ans.error = "No file dialog could be shown: zenity could not be started (" + r.error + ").";
      return ans;
    }
    // Without zenity's exit status nothing says its output was a choice.
    if (!r.end.ended) {
      ans.error = "No file dialog could be shown: zenity's end couldn't be read (" + r.error + ").";
      return ans;
    }
    // Shutdown is tested before the exit status, so a zenity ended by our own signal is not
    // reported as a failure.
    if (r.cancelled) return ans;
    // zenity answers 0 for a choice and 1 for Cancel; anything else means
    // it could not show the dialog (no display, say).
    if (r.end.exited && r.end.code > 1)
      ans.error = "No file dialog could be shown: zenity failed (exit status " + std::to_string(r.end.code) + ").";
    // Status 1 has set no error text above, so a plain Cancel by the user stays quiet.
    if (!r.ok()) return ans;
    const std::string& out = r.out;
    ans.paths = zenity_parse_output(out);
    // A success without any path counts as cancelled, so callers that see cancelled as false can
    // rely on at least one path.
    ans.cancelled = ans.paths.empty();
    return ans;
  }

 private:
  // Handed to Process_Run with lookUp off, so it should already be a resolved path such as
  // find_on_path() returns.
  std::string exe_;
};

// ---- desktop portal ---------------------------------------------------------------

void append_variant_bool(DBusMessageIter* dict, const char* key, bool v) {
  DBusMessageIter entry, var;
  // libdbus reads a 32-bit dbus_bool_t through the pointer, so passing the address of a one-byte
  // C++ bool would read past it.
  dbus_bool_t b = v;
  // Dictionary entries and structs take no contained signature in libdbus, hence the nullptr;
  // variants and arrays must name theirs.
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "b", &var);
  dbus_message_iter_append_basic(&var, DBUS_TYPE_BOOLEAN, &b);
  dbus_message_iter_close_container(&entry, &var);
  dbus_message_iter_close_container(dict, &entry);
}

void append_variant_string(DBusMessageIter* dict, const char* key, const char* v) {
  DBusMessageIter entry, var;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &var);
  // For strings libdbus expects the address of the char pointer, not the pointer itself; the text
  // is copied into the message.
  dbus_message_iter_append_basic(&var, DBUS_TYPE_STRING, &v);
  dbus_message_iter_close_container(&entry, &var);
  dbus_message_iter_close_container(dict, &entry);
}

// Sends a path as raw bytes (ay), since a D-Bus string must be UTF-8 and a Unix path need not be.
// "/tmp" goes out as 5 bytes, counting the terminator that c_str() guarantees.
void append_variant_bytes(DBusMessageIter* dict, const char* key, const std::string& s) {
  DBusMessageIter entry, var, arr;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "ay", &var);
  dbus_message_iter_open_container(&var, DBUS_TYPE_ARRAY, "y", &arr);
  const char* data = s.c_str();
  // The portal wants the NUL terminator inside the byte array.
  dbus_message_iter_append_fixed_array(&arr, DBUS_TYPE_BYTE, &data, (int)s.size() + 1);
  dbus_message_iter_close_container(&var, &arr);
  dbus_message_iter_close_container(&entry, &var);
  dbus_message_iter_close_container(dict, &entry);
}

// Writes the filters as an array of (name, array of (kind, glob)), the shape that a(sa(us))
// describes. Without names or patterns the key is left out altogether.
void append_filters(DBusMessageIter* dict, const Dialog_Request& req) {
  if (!req.filter_names || !req.filter_patterns || req.filter_names->empty()) return;
  const char* key = "filters";
  DBusMessageIter entry, var, arr;
  dbus_message_iter_open_container(dict, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
  dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
  dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "a(sa(us))", &var);
  dbus_message_iter_open_container(&var, DBUS_TYPE_ARRAY, "(sa(us))", &arr);
  size_t n = std::min(req.filter_names->size(), req.filter_patterns->size());
  for (size_t i = 0; i < n; i++) {
    DBusMessageIter st, globs;
    const char* name = (*req.filter_names)[i].c_str();
    dbus_message_iter_open_container(&arr, DBUS_TYPE_STRUCT, nullptr, &st);
    dbus_message_iter_append_basic(&st, DBUS_TYPE_STRING, &name);
    dbus_message_iter_open_container(&st, DBUS_TYPE_ARRAY, "(us)", &globs);
    // The loop keeps the returned vector alive, so the pointer taken from each glob below stays
    // valid while it is appended.
    for (auto& g : filter_globs((*req.filter_patterns)[i])) {
      DBusMessageIter pair;
      dbus_uint32_t kind = 0;  // 0 = glob
      const char* gs = g.c_str();
      dbus_message_iter_open_container(&globs, DBUS_TYPE_STRUCT, nullptr, &pair);
      dbus_message_iter_append_basic(&pair, DBUS_TYPE_UINT32, &kind);
      dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &gs);
      dbus_message_iter_close_container(&globs, &pair);
    }
    dbus_message_iter_close_container(&st, &globs);
    dbus_message_iter_close_container(&arr, &st);
  }
  dbus_message_iter_close_container(&var, &arr);
  dbus_message_iter_close_container(&entry, &var);
  dbus_message_iter_close_container(dict, &entry);
}

// Reads the "uris" entry of a Response's result dictionary.
std::vector<std::string> response_uris(DBusMessageIter* dict) {
  std::vector<std::string> out;
  // The type is checked before each descent because libdbus iterators must not be read as a type
  // they do not hold. An exhausted iterator reports DBUS_TYPE_INVALID, so a response without a
  // dictionary also ends here.
  if (dbus_message_iter_get_arg_type(dict) != DBUS_TYPE_ARRAY) return out;
  DBusMessageIter entries;
  dbus_message_iter_recurse(dict, &entries);
  while (dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter entry, var, arr;
    dbus_message_iter_recurse(&entries, &entry);
    const char* key = nullptr;
    if (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_STRING) {
      dbus_message_iter_get_basic(&entry, &key);
      // An entry holds the key first and its variant second; this moves from one to the other.
      dbus_message_iter_next(&entry);
      if (key && std::strcmp(key, "uris") == 0 && dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&entry, &var);
        if (dbus_message_iter_get_arg_type(&var) == DBUS_TYPE_ARRAY) {
          dbus_message_iter_recurse(&var, &arr);
          while (dbus_message_iter_get_arg_type(&arr) == DBUS_TYPE_STRING) {
            const char* u = nullptr;
            dbus_message_iter_get_basic(&arr, &u);
            if (u) {
              std::string p = file_uri_to_path(u);
              // URIs that are not local files come back empty and are left out, so the result can
              // be shorter than the portal's list.
              if (!p.empty()) out.push_back(std::move(p));
            }
            dbus_message_iter_next(&arr);
          }
        }
      }
    }
    dbus_message_iter_next(&entries);
  }
  return out;
}

// Shared by all portal dialogs in the process and atomic because each runs on its own thread. It
// gives every request a distinct token, starting with "orvel1".
std::atomic<unsigned> g_token{0};

// Speaks to the desktop portal over D-Bus. The method call returns only a request handle; the
// user's answer arrives later as a Response signal on that handle's path.
class Portal_Backend final : public Dialog_Backend {
 public:
  Dialog_Answer run(const Dialog_Request& req, const std::atomic<bool>& cancelled) override {
    Dialog_Answer ans;
    DBusError err;
    dbus_error_init(&err);
    // A private connection keeps this thread's message queue to itself: the loop below pops and
    // discards messages, which on a shared connection could belong to other code.
    DBusConnection* conn = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
    if (!conn) {
      std::fprintf(stderr, "orvel: desktop portal unreachable (%s); the dialog is cancelled\n",
                   err.message ? err.message : "no session bus");
      ans.error = std::string("No file dialog could be shown: the desktop portal cannot be reached (") +
                  (err.message ? err.message : "no session bus") + ").";
      dbus_error_free(&err);
      return ans;
    }
    // libdbus by default ends the process when a bus connection drops; without this, losing the
    // session bus would take the editor down.
    dbus_connection_set_exit_on_disconnect(conn, FALSE);
    std::string sender = dbus_bus_get_unique_name(conn) ? dbus_bus_get_unique_name(conn) : "";
    // The portal derives the request path from the caller's unique name with the colon removed and
    // dots turned to underscores. For ":1.42" and the token "orvel1" the path ends in
    // "/request/1_42/orvel1".
    if (!sender.empty() && sender[0] == ':') sender.erase(0, 1);
    for (char& ch : sender)
      if (ch == '.') ch = '_';
    std::string token = "orvel" + std::to_string(g_token.fetch_add(1) + 1);
    std::string handle = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
    std::string match =
        "type='signal',interface='org.freedesktop.portal.Request',member='Response',path='" + handle + "'";
    // Subscribed before the call is sent, so that even an immediate Response is not missed. With a
    // null error pointer this does not wait for the bus to confirm.
    dbus_bus_add_match(conn, match.c_str(), nullptr);

    // The portal has no separate folder method; choosing a folder is OpenFile with the "directory"
    // option set below.
    const char* method = req.kind == File_Dialog_Kind::Save ? "SaveFile" : "OpenFile";
    DBusMessage* msg = dbus_message_new_method_call("org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                                                    "org.freedesktop.portal.FileChooser", method);
    DBusMessageIter it, dict;
    dbus_message_iter_init_append(msg, &it);
    const char* parent = "";
    const char* title = req.kind == File_Dialog_Kind::Save          ? "Save File"
                        : req.kind == File_Dialog_Kind::Open_Folder ? "Select Folder"
                                                                    : "Open File";
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&it, DBUS_TYPE_STRING, &title);
    dbus_message_iter_open_container(&it, DBUS_TYPE_ARRAY, "{sv}", &dict);
    // Asks the portal to end the request path with our token, which is what makes the handle
    // computed above predictable.
    append_variant_string(&dict, "handle_token", token.c_str());
    if (req.kind != File_Dialog_Kind::Save) {
      append_variant_bool(&dict, "multiple", req.allow_many);
      append_variant_bool(&dict, "directory", req.kind == File_Dialog_Kind::Open_Folder);
    }
    if (req.kind != File_Dialog_Kind::Open_Folder) append_filters(&dict, req);
    if (req.default_location && !req.default_location->empty()) {
      const std::string& loc = *req.default_location;
      // An existing directory becomes the starting folder. Otherwise only Save uses the location,
      // split at its last slash: "/home/u/a.txt" gives the folder "/home/u" and the name "a.txt".
      // For Open and Open_Folder such a path adds no option.
      if (is_dir(loc)) {
        append_variant_bytes(&dict, "current_folder", loc);
      } else if (req.kind == File_Dialog_Kind::Save) {
        size_t slash = loc.rfind('/');
        std::string name = slash == std::string::npos ? loc : loc.substr(slash + 1);
        // "a.txt" has no folder part, and "/a.txt" has its slash at 0, where the part before it
        // would be empty; both send the name alone.
        if (slash != std::string::npos && slash > 0)
          append_variant_bytes(&dict, "current_folder", loc.substr(0, slash));
        if (!name.empty()) append_variant_string(&dict, "current_name", name.c_str());
      }
    }
    dbus_message_iter_close_container(&it, &dict);

    // The 10 second limit covers only the portal's acknowledgement, not the time the user takes to
    // choose.
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(conn, msg, 10000, &err);
    dbus_message_unref(msg);
    if (!reply) {
      std::fprintf(stderr, "orvel: desktop portal FileChooser failed (%s); the dialog is cancelled\n",
                   err.message ? err.message : "no reply");
      ans.error = std::string("No file dialog could be shown: the desktop portal's file chooser failed (") +
                  (err.message ? err.message : "no reply") + ").";
      dbus_error_free(&err);
      dbus_connection_close(conn);
      dbus_connection_unref(conn);
      return ans;
    }
    const char* got = nullptr;
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &got, DBUS_TYPE_INVALID) && got && handle != got) {
      // Older portals pick the request path themselves.
      handle = got;
      match = "type='signal',interface='org.freedesktop.portal.Request',member='Response',path='" + handle + "'";
      dbus_bus_add_match(conn, match.c_str(), nullptr);
    }
    dbus_message_unref(reply);

    bool answered = false;
    // Ends on an answer, on shutdown or when the bus goes away; in the last two cases ans is
    // returned without paths.
    while (!answered && dbus_connection_get_is_connected(conn)) {
      if (cancelled.load(std::memory_order_acquire)) {
        DBusMessage* close = dbus_message_new_method_call("org.freedesktop.portal.Desktop", handle.c_str(),
                                                          "org.freedesktop.portal.Request", "Close");
        if (close) {
          dbus_connection_send(conn, close, nullptr);
          // Pushes the Close call out before the connection is closed just below; otherwise it
          // could be dropped while still queued and the dialog would stay on screen.
          dbus_connection_flush(conn);
          dbus_message_unref(close);
        }
        break;
      }
      // Waits at most 100 ms for traffic, which also bounds how long a shutdown request goes
      // unnoticed. It only moves bytes; messages are taken from the queue by the inner loop.
      dbus_connection_read_write(conn, 100);
      while (DBusMessage* m = dbus_connection_pop_message(conn)) {
        // The bus also delivers messages no match rule asked for, such as NameAcquired, so the
        // signal and its path are both checked.
        if (dbus_message_is_signal(m, "org.freedesktop.portal.Request", "Response") && dbus_message_get_path(m) &&
            handle == dbus_message_get_path(m)) {
          DBusMessageIter rit;
          // The portal sends 0 for success, 1 for a cancel by the user and 2 for any other ending.
          // Starting from 2 makes a malformed Response count as cancelled.
          dbus_uint32_t code = 2;
          if (dbus_message_iter_init(m, &rit) && dbus_message_iter_get_arg_type(&rit) == DBUS_TYPE_UINT32) {
            dbus_message_iter_get_basic(&rit, &code);
            dbus_message_iter_next(&rit);
            if (code == 0) ans.paths = response_uris(&rit);
          }
          // As with zenity, a success that leaves no usable local path is reported as cancelled.
          ans.cancelled = code != 0 || ans.paths.empty();
          answered = true;
        }
        dbus_message_unref(m);
      }
    }
    // libdbus requires a private connection to be closed before its last reference is dropped.
    dbus_connection_close(conn);
    dbus_connection_unref(conn);
    return ans;
  }
};

// The last resort: it shows nothing, returns at once and explains itself both on stderr and in the
// answer's error text.
class No_Backend final : public Dialog_Backend {
  static constexpr const char* kNoDialogBackend =
      "No file dialog could be shown: zenity is not installed (or not on PATH) and no desktop portal answers. "
      "Install zenity to choose files.";

 public:
  Dialog_Answer run(const Dialog_Request&, const std::atomic<bool>&) override {
    std::fprintf(stderr,
                 "orvel: no file dialog available (zenity is not on PATH and the desktop portal "
                 "cannot be reached); the dialog is reported cancelled\n");
    Dialog_Answer a;
    a.error = kNoDialogBackend;
    return a;
  }
};

}  // namespace

// Reports whether the portal is running or can be started. The probe uses a connection of its own
// and closes it; Portal_Backend::run() opens another.
bool portal_available() {
  // Only a bus that is already there: without an address libdbus would try
  // to autolaunch a bus through X11, starting processes behind our back.
  if (!std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
    const char* rt = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    // Without an address variable, the usual place for a user bus is a socket named "bus" in
    // XDG_RUNTIME_DIR; a missing or non-socket entry counts as no bus.
    if (!rt || ::stat((std::string(rt) + "/bus").c_str(), &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
  }
  DBusError err;
  dbus_error_init(&err);
  DBusConnection* conn = dbus_bus_get_private(DBUS_BUS_SESSION, &err);
  if (!conn) {
    dbus_error_free(&err);
    return false;
  }
  dbus_connection_set_exit_on_disconnect(conn, FALSE);
  bool ok = dbus_bus_name_has_owner(conn, "org.freedesktop.portal.Desktop", nullptr);
  // The portal is commonly started on demand, so having no owner yet does not rule it out. Asking
  // the bus to activate it starts the service and tells whether that worked.
  if (!ok) {
    dbus_uint32_t result = 0;
    ok = dbus_bus_start_service_by_name(conn, "org.freedesktop.portal.Desktop", 0, &result, &err);
    dbus_error_free(&err);
  }
  dbus_connection_close(conn);
  dbus_connection_unref(conn);
  return ok;
}

// The factories hand out the interface only, so the classes above can stay local to this file.
std::shared_ptr<Dialog_Backend> zenity_dialog_backend(std::string exe) {
  return std::make_shared<Zenity_Backend>(std::move(exe));
}
std::shared_ptr<Dialog_Backend> portal_dialog_backend() { return std::make_shared<Portal_Backend>(); }
std::shared_ptr<Dialog_Backend> no_dialog_backend() { return std::make_shared<No_Backend>(); }

// Chosen per dialog: tools can appear or go away while the program runs.
std::shared_ptr<Dialog_Backend> platform_dialog_backend() {
  std::string z = find_on_path("zenity");
  if (!z.empty()) return zenity_dialog_backend(std::move(z));
  // Asked only when zenity is missing, because the probe connects to the bus and may start the
  // portal service.
  if (portal_available()) return portal_dialog_backend();
  return no_dialog_backend();
}

}  // namespace orvel
