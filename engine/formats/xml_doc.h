// A compact read-only document for the engine's element-and-attribute
// formats (scenes, components, animation sets): flat lists of elements and
// attributes, names and values given with their lengths. Most files fill it
// in one pass over their text (XmlDoc_ParseQuick) without building pugixml's
// tree; the others are parsed the full way and copied into it
// (XmlDoc_FromPugi), so that each format has one reader whichever way its
// text went. Text content is not kept: none of these formats has any.
// Internal to the format readers.
#pragma once
#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/short_text.h"

namespace ambervane {

// Offsets into the document's text (its own copy when values had to be
// written anew, or for the full way): sixteen bytes per attribute, so that a
// large scene's lists stay small.
struct XmlAttribute {
  uint32_t name, nameSize;
  uint32_t value, valueSize;
};
struct XmlElement {
  static constexpr uint32_t kNone = UINT32_MAX;
  uint32_t name, nameSize;
  uint32_t firstAttribute, attributeEnd;  // [first, end) of the document's attributes
  uint32_t firstChild = kNone, nextSibling = kNone;
  // Set by the quick pass on an element left to the reader (see
  // XmlDoc_ParseQuick) whose attribute names are, in their order, those of
  // the element left to the reader just before it: a reader that met that
  // one knows these names already.
  bool namesAsBefore = false;
};

// An attribute's value as found: absent (no data) or its text, which is
// not NUL-terminated. The bytes after it may be read up to the end of the
// document's text: a quick pass leaves the closing quote after a value it
// took from the text, and the document's own copy ends in a NUL. So a scan
// for a run of digits that started in the value stops inside the storage.
struct XmlValue {
  const char* data = nullptr;
  size_t size = 0;
  explicit operator bool() const { return data != nullptr; }
  std::string_view view() const { return {data, size}; }
};

// Its storage is kept from one read to the next: once warm, a read
// allocates nothing for it.
struct XmlDoc {
  const char* base = nullptr;        // the text the offsets point into
  std::vector<XmlElement> elements;  // the root first, then document order
  std::vector<XmlAttribute> attributes;
  std::string ownText;  // the copy of the text or of names and values, when needed
  void clear() {
    base = nullptr;
    elements.clear();
    attributes.clear();
    ownText.clear();
  }
  // Emptied, and its storage given back when it is more than `keepBytes`:
  // an odd huge file does not hold its memory until the next read.
  void release(size_t keepBytes) {
    clear();
    if (elements.capacity() * sizeof(XmlElement) + attributes.capacity() * sizeof(XmlAttribute) + ownText.capacity() >
        keepBytes)
      *this = XmlDoc{};
  }
};

// A document kept from one read to the next by one reader of one thread,
// released (down to a bound) when the read is over, however it ends.
class XmlDocLease {
 public:
  explicit XmlDocLease(XmlDoc& doc) : doc_(doc) {}
  ~XmlDocLease() { doc_.release(kKeepBytes); }
  XmlDocLease(const XmlDocLease&) = delete;
  XmlDocLease& operator=(const XmlDocLease&) = delete;
  XmlDoc& doc() { return doc_; }
  // Enough for scenes of tens of thousands of nodes.
  static constexpr size_t kKeepBytes = size_t{16} << 20;

 private:
  XmlDoc& doc_;
};

// A light handle on one element of a document (or none).
class XmlNode {
 public:
  XmlNode() = default;
  XmlNode(const XmlDoc* doc, uint32_t index) : doc_(doc), index_(index) {}
  explicit operator bool() const { return index_ != XmlElement::kNone; }
  const XmlElement& element() const { return doc_->elements[index_]; }
  std::string_view name() const { return {doc_->base + element().name, element().nameSize}; }
  bool is(std::string_view n) const { return Text_Same(name(), n); }
  XmlNode firstChild() const { return {doc_, element().firstChild}; }
  XmlNode nextSibling() const { return {doc_, element().nextSibling}; }
  const XmlAttribute* attributesBegin() const { return doc_->attributes.data() + element().firstAttribute; }
  const XmlAttribute* attributesEnd() const { return doc_->attributes.data() + element().attributeEnd; }
  // The text that names and values point into (for readers that take many
  // of them at once).
  const char* base() const { return doc_->base; }
  std::string_view attrName(const XmlAttribute& a) const { return {doc_->base + a.name, a.nameSize}; }
  XmlValue attrValue(const XmlAttribute& a) const { return {doc_->base + a.value, a.valueSize}; }
  // The value of the first attribute named `n` (absent when there is none).
  XmlValue find(std::string_view n) const {
    for (const XmlAttribute *a = attributesBegin(), *e = attributesEnd(); a != e; a++)
      if (Text_Same(attrName(*a), n)) return attrValue(*a);
    return {};
  }
  // Calls fn(child) for each child element in document order.
  template <class Fn>
  void forEachChild(Fn&& fn) const {
    for (XmlNode c = firstChild(); c; c = c.nextSibling()) fn(c);
  }

 private:
  const XmlDoc* doc_ = nullptr;
  uint32_t index_ = XmlElement::kNone;
};

inline XmlNode XmlDoc_Root(const XmlDoc& doc) { return doc.elements.empty() ? XmlNode() : XmlNode(&doc, 0); }

// The quick way straight into `doc`, for text of the common shape: elements
// with double-quoted attribute values, white space and text between them, an
// XML declaration at the start. The pass checks the characters of values and
// text where it meets them, by the quick scan's rules (Xml_QuickScan holds the
// declaration), and the structure (one root, matching end tags, the nesting
// limit, repeated attributes). It leaves the repeated-attribute check of the
// elements named `readerChecks` whose parent is the root or another of them to
// the reader (one that meets every attribute of those anyway), and counts them
// into `readerElements`, marking those named as the one before them
// (namesAsBefore). True when the text went this way; then it is text that
// Xml_Parse accepts if and only if none of those elements repeats an attribute,
// and `doc` holds the tree pugixml would give. False says nothing about the
// text (anything unusual, such as a comment, a single-quoted value or a name
// outside ASCII, is left to the full way). References and carriage returns in
// values are decoded as pugixml does, in a copy of the text; a reference to
// anything but a character or one of the five predefined entities is left to
// the full way.
bool XmlDoc_ParseQuick(std::string_view text, XmlDoc& doc, std::string_view readerChecks, size_t* readerElements);

// The elements of a parsed pugixml document copied into `doc`, with
// `readerElements` counted as XmlDoc_ParseQuick does. Throws std::bad_alloc
// (a file too large to read) when the copy would not fit its offsets.
void XmlDoc_FromPugi(const pugi::xml_document& source, XmlDoc& doc, std::string_view readerChecks,
                     size_t* readerElements);

}  // namespace ambervane
