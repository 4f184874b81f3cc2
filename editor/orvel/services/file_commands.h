// Command builders for whole-file reads and writes and the file dialogs.
// Each copies what it is given into the temporary arena (the command is run
// later in the same pass) and instantiates the thunk that turns the result
// into the application's message.
#pragma once
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "orvel/core/command.h"
#include "orvel/core/temp_arena.h"
#include "orvel/services/file_io.h"

namespace orvel {

namespace detail {

// Packs a request and its callback into a command whose types are erased, and later turns the
// result back into a message. The builders store on_result as an Erased_Fn next to a
// deliver_result instance for the same Msg and Result; when the result is there, that instance
// casts the pointer back to its exact type, calls it and pushes the message onto the queue. The
// pair must be set from the same types, and queue must be a std::vector of that Msg, because
// nothing checks the casts. The result is moved from, so it can be delivered once.
template <class Msg, class Result>
void deliver_result(void* queue, Erased_Fn fn, void* result) {
  auto f = reinterpret_cast<Msg (*)(Result)>(fn);
  static_cast<std::vector<Msg>*>(queue)->push_back(f(std::move(*static_cast<Result*>(result))));
}

// The operation itself goes into the arena too, as the command holds a pointer to it and the
// caller's op is a local variable.
template <class Msg>
Command<Msg> async_command(const Async_Op& op) {
  Command<Msg> c;
  c.kind = Command_Kind::Async;
  c.async_op = temp_new(Async_Op(op));
  return c;
}

// Copies both levels, the array and the text inside it; two filters give one array of two entries
// and four strings.
inline std::span<const File_Filter> temp_filters(std::span<const File_Filter> filters) {
  File_Filter* arr = temp_array<File_Filter>(filters.size());
  for (size_t i = 0; i < filters.size(); i++)
    arr[i] = File_Filter{temp_string(filters[i].name), temp_string(filters[i].pattern)};
  return {arr, filters.size()};
}

}  // namespace detail

template <class Msg>
Command<Msg> cmd_read_file(std::string_view path, Msg (*on_result)(File_Read_Result)) {
  Async_Op op;
  op.tag = Async_Tag::Read_File;
  op.path = temp_string(path);
  op.on_result = reinterpret_cast<Erased_Fn>(on_result);
  op.deliver = &detail::deliver_result<Msg, File_Read_Result>;
  return detail::async_command<Msg>(op);
}

template <class Msg>
Command<Msg> cmd_write_file(std::string_view path, std::span<const uint8_t> bytes,
                            Msg (*on_result)(File_Write_Result)) {
  Async_Op op;
  op.tag = Async_Tag::Write_File;
  op.path = temp_string(path);
  // An empty write allocates nothing and carries a null pointer with length 0, which is still a
  // valid request for an empty file.
  uint8_t* copy = bytes.empty() ? nullptr : static_cast<uint8_t*>(temp_alloc(bytes.size(), 1));
  if (copy) std::memcpy(copy, bytes.data(), bytes.size());
  op.bytes = {copy, bytes.size()};
  op.on_result = reinterpret_cast<Erased_Fn>(on_result);
  op.deliver = &detail::deliver_result<Msg, File_Write_Result>;
  return detail::async_command<Msg>(op);
}

// Passes the characters on as raw bytes, with no terminator and no line-ending conversion. The
// copy is made in the overload above.
template <class Msg>
Command<Msg> cmd_write_file(std::string_view path, std::string_view text, Msg (*on_result)(File_Write_Result)) {
  return cmd_write_file<Msg>(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                             on_result);
}

// Shared by the three dialog builders below, which differ in kind, filters and whether several
// paths may be chosen.
template <class Msg>
Command<Msg> file_dialog_command(File_Dialog_Kind kind, std::span<const File_Filter> filters,
                                 Msg (*on_result)(File_Dialog_Result), std::string_view default_location,
                                 bool allow_many) {
  Async_Op op;
  op.tag = Async_Tag::File_Dialog;
  op.kind = kind;
  op.filters = detail::temp_filters(filters);
  op.default_location = temp_string(default_location);
  op.allow_many = allow_many;
  op.on_result = reinterpret_cast<Erased_Fn>(on_result);
  op.deliver = &detail::deliver_result<Msg, File_Dialog_Result>;
  return detail::async_command<Msg>(op);
}

template <class Msg>
Command<Msg> cmd_open_file_dialog(std::span<const File_Filter> filters, Msg (*on_result)(File_Dialog_Result),
                                  std::string_view default_location = {}, bool allow_many = false) {
  return file_dialog_command<Msg>(File_Dialog_Kind::Open, filters, on_result, default_location, allow_many);
}

template <class Msg>
Command<Msg> cmd_save_file_dialog(std::span<const File_Filter> filters, Msg (*on_result)(File_Dialog_Result),
                                  std::string_view default_location = {}) {
  return file_dialog_command<Msg>(File_Dialog_Kind::Save, filters, on_result, default_location, false);
}

template <class Msg>
Command<Msg> cmd_open_folder_dialog(Msg (*on_result)(File_Dialog_Result), std::string_view default_location = {}) {
  return file_dialog_command<Msg>(File_Dialog_Kind::Open_Folder, {}, on_result, default_location, false);
}

}  // namespace orvel
