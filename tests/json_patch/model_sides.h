// Both JSON models behind one face, so that every table runs over each:
// parsing and writing UTF-8 text, the patch calls, and the structure walk
// the random edits need.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "docjson.h"
#include "docjson/patch.h"
#include "docjson/pointer.h"
#include "uLightJSON.h"
#include "uLightJSON/patch.h"

namespace json_patch_test {

using zor_json::TJsonPointer;

// Adapter for the reference-counted model. A Doc is a handle that keeps its value alive; a Node is
// a bare pointer that is valid only while some document holds it.
struct DocSide {
  static constexpr const char* kName = "docjson";
  using Doc = docjson::IDocValue;
  using Node = docjson::TDocValue*;

  // A parse error is recorded as a failure without ending the test, so the caller still gets
  // whatever value the parser returned.
  static Doc Parse(std::string_view text) {
    docjson::TDocParseResult parsed = docjson::ParseUtf8(text, false, false);
    EXPECT_TRUE(parsed) << parsed.Message << " in " << text;
    return parsed.Value;
  }
  static Doc Copy(const Doc& doc) { return doc ? doc->Clone() : Doc(); }
  static std::string Text(const Doc& doc) { return docjson::AsJSonUtf8(doc); }
  // Wraps the node in a temporary handle for the length of the call; the node goes on belonging to
  // its document.
  static std::string NodeText(Node n) { return docjson::AsJSonUtf8(Doc(n)); }
  static void Patch(Doc& doc, const Doc& patch) { docjson::ApplyPatch(doc, patch); }
  static void Merge(Doc& doc, const Doc& patch) { docjson::ApplyMergePatch(doc, patch); }
  static Doc Diff(const Doc& from, const Doc& to) { return docjson::Diff(from, to); }
  static bool Equal(const Doc& a, const Doc& b) { return docjson::JsonEqual(a, b); }
  static size_t Count(const Doc& doc) { return Count(doc.Get()); }

  static Node Root(const Doc& doc) { return doc.Get(); }
  static bool IsObject(Node n) { return n && n->GetDataType() == docjson::stObject; }
  static bool IsArray(Node n) { return n && n->GetDataType() == docjson::stArray; }
  // Returns 0 for null and for scalars, which is what lets the random walk in the diff tests stop
  // at a leaf.
  static size_t Count(Node n) {
    if (IsArray(n)) return static_cast<size_t>(n->AsArray()->Length());
    return IsObject(n) ? static_cast<size_t>(n->AsObject()->Count()) : 0;
  }
  static std::u16string Name(Node object, size_t i) {
    // Members are reached by an iterator over the object's tree, so i counts in the iterator's
    // order and each call takes i steps. i must be below Count(object).
    docjson::TDocAvlIterator cursor(*object->AsObject());
    cursor.First();
    while (i-- > 0) cursor.Next();
    return std::u16string(cursor.GetIter()->GetName());
  }
  static void Add(Doc& doc, const TJsonPointer& at, std::string_view json) {
    docjson::PointerAdd(doc, at, Parse(json));
  }
  static void Replace(Doc& doc, const TJsonPointer& at, std::string_view json) {
    docjson::PointerReplace(doc, at, Parse(json));
  }
  static void Remove(Doc& doc, const TJsonPointer& at) { docjson::PointerRemove(doc, at); }
  // The handle from PointerGet ends with this statement, so the returned pointer relies on doc
  // still holding the node.
  static Node Find(const Doc& doc, const TJsonPointer& at) { return docjson::PointerGet(doc, at).Get(); }
};

// A light document the test owns.
class LightDoc {
 public:
  LightDoc() = default;
  explicit LightDoc(uLightJSON::TLightJSONbase* root) : root_(root) {}
  // The source is left null so that exactly one of the two objects deletes the tree. Declaring the
  // moves also rules out copying.
  LightDoc(LightDoc&& other) noexcept : root_(other.root_) { other.root_ = nullptr; }
  // Swapping hands the old tree to other, whose destructor frees it; moving an object onto itself
  // changes nothing.
  LightDoc& operator=(LightDoc&& other) noexcept {
    std::swap(root_, other.root_);
    return *this;
  }
  ~LightDoc() { delete root_; }
  // Returns the pointer by reference so that a patch can put another root in its place, and so
  // that the adapter can give up ownership by setting it to null.
  uLightJSON::TLightJSONbase*& Root() { return root_; }
  uLightJSON::TLightJSONbase* Get() const { return root_; }

 private:
  uLightJSON::TLightJSONbase* root_ = nullptr;
};

// Adapter for the model with plain owning pointers. It offers the same static functions as
// DocSide, so a function added to one is needed in the other before a shared test can call it.
struct LightSide {
  static constexpr const char* kName = "uLightJSON";
  using Doc = LightDoc;
  using Node = uLightJSON::TLightJSONbase*;

  // The parser signals failure with a null pointer, which is recorded as a test failure and still
  // returned as an empty document.
  static Doc Parse(std::string_view text) {
    Doc doc(uLightJSON::ParseUtf8Text(text));
    EXPECT_NE(doc.Get(), nullptr) << text;
    return doc;
  }
  static Doc Copy(const Doc& doc) { return Doc(uLightJSON::CloneValue(doc.Get())); }
  static std::string Text(const Doc& doc) { return uLightJSON::GenerateUtf8Text(doc.Get()); }
  static std::string NodeText(Node n) { return uLightJSON::GenerateUtf8Text(n); }
  static void Patch(Doc& doc, const Doc& patch) { uLightJSON::ApplyPatch(doc.Root(), patch.Get()); }
  static void Merge(Doc& doc, const Doc& patch) { uLightJSON::ApplyMergePatch(doc.Root(), patch.Get()); }
  static Doc Diff(const Doc& from, const Doc& to) { return Doc(uLightJSON::Diff(from.Get(), to.Get())); }
  static bool Equal(const Doc& a, const Doc& b) { return uLightJSON::JsonEqual(a.Get(), b.Get()); }
  static size_t Count(const Doc& doc) { return Count(doc.Get()); }

  static Node Root(const Doc& doc) { return doc.Get(); }
  static bool IsObject(Node n) { return n && n->ModelClass() == uLightJSON::TLightJSONclass::Object; }
  static bool IsArray(Node n) { return n && n->ModelClass() == uLightJSON::TLightJSONclass::List; }
  static size_t Count(Node n) { return IsObject(n) || IsArray(n) ? static_cast<size_t>(n->GetCount()) : 0; }
  // The cast is unchecked, so callers must have made sure with IsObject that the node is an
  // object.
  static std::u16string Name(Node object, size_t i) {
    return static_cast<uLightJSON::TLightJSONobject*>(object)->GetNameOf(static_cast<int32_t>(i));
  }
  static void Add(Doc& doc, const TJsonPointer& at, std::string_view json) {
    Doc value = Parse(json);
    // The call returns the value it displaced, if there was one, and the caller must delete it;
    // deleting null does nothing.
    delete uLightJSON::PointerAdd(doc.Root(), at, value.Get());
    // The tree now belongs to doc, so value lets go of it to avoid a second delete. This comes
    // after the call, so that value still frees the tree if the call throws.
    value.Root() = nullptr;
  }
  static void Replace(Doc& doc, const TJsonPointer& at, std::string_view json) {
    Doc value = Parse(json);
    delete uLightJSON::PointerReplace(doc.Root(), at, value.Get());
    value.Root() = nullptr;
  }
  // Removal detaches the value and returns it, leaving it to be deleted here.
  static void Remove(Doc& doc, const TJsonPointer& at) { delete uLightJSON::PointerRemove(doc.Root(), at); }
  static Node Find(const Doc& doc, const TJsonPointer& at) { return uLightJSON::PointerGet(doc.Get(), at); }
};

using Sides = ::testing::Types<DocSide, LightSide>;

// Type names in test output: "docjson" and "uLightJSON".
struct SideNames {
  // GoogleTest passes the position of the type in the list, which is not needed because each
  // adapter carries its own name.
  template <typename T>
  static std::string GetName(int) {
    return T::kName;
  }
};

}  // namespace json_patch_test
