// JSON Patch, Merge Patch, diff and Pointer over both models: the input is a
// document, a line "---", a patch (and optionally "---" and a pointer), as
// UTF-8. A patch either applies or raises EJsonPatchError leaving the
// document's text as it was; what it applied, the diff of before and after
// turns the one into the other; merge patches never fail; a pointer reaches
// what PointerFind finds or raises EJsonPointerError.
#include <string>
#include <vector>

#include "docjson.h"
#include "docjson/patch.h"
#include "docjson/pointer.h"
#include "fuzz_check.h"
#include "uLightJSON.h"
#include "uLightJSON/patch.h"

namespace {

// PointerGet gives what PointerFind found, or raises EJsonPointerError when
// it found nothing.
template <typename Found, typename Get>
void ReachesWhatFindFinds(const Found& found, Get get) {
  try {
    const auto got = get();
    zorfuzz::Check(found.has_value(), "PointerGet reached a value PointerFind does not find");
    zorfuzz::Check(got == *found, "PointerGet reached another value than PointerFind");
  } catch (const zor_json::EJsonPointerError&) {
    zorfuzz::Check(!found.has_value(), "PointerGet raised for a place PointerFind reaches");
  }
}

void FuzzDoc(const std::vector<std::string>& parts) {
  docjson::IDocValue doc = docjson::ParseUtf8(parts[0]).Value;
  const docjson::IDocValue patch = docjson::ParseUtf8(parts[1]).Value;
  if (!doc || !patch) return;
  const docjson::IDocValue before = doc->Clone();
  const std::string text = docjson::AsJSonUtf8(doc);
  try {
    docjson::ApplyPatch(doc, patch);
  } catch (const zor_json::EJsonPatchError&) {
    zorfuzz::Check(docjson::AsJSonUtf8(doc) == text, "docjson: a failed patch changed the document");
    return;
  }
  docjson::IDocValue again = before ? before->Clone() : nullptr;
  docjson::ApplyPatch(again, docjson::Diff(before, doc));
  zorfuzz::Check(docjson::JsonEqual(again, doc), "docjson: the diff does not give the patched document");
  docjson::ApplyMergePatch(again, patch);
  if (parts.size() > 2) {
    const zor_json::TJsonPointer pointer = zor_json::TJsonPointer::Parse(std::string_view(parts[2]));
    const auto found = docjson::PointerFind(doc, pointer);
    ReachesWhatFindFinds(found, [&] { return docjson::PointerGet(doc, pointer); });
  }
}

struct LightTree {
  uLightJSON::TLightJSONbase* root;
  explicit LightTree(uLightJSON::TLightJSONbase* value) : root(value) {}
  ~LightTree() { delete root; }
};

void FuzzLight(const std::vector<std::string>& parts) {
  LightTree doc(uLightJSON::ParseUtf8Text(parts[0]));
  const LightTree patch(uLightJSON::ParseUtf8Text(parts[1]));
  if (!doc.root || !patch.root) return;
  const LightTree before(uLightJSON::CloneValue(doc.root));
  const std::string text = uLightJSON::GenerateUtf8Text(doc.root);
  try {
    uLightJSON::ApplyPatch(doc.root, patch.root);
  } catch (const zor_json::EJsonPatchError&) {
    zorfuzz::Check(uLightJSON::GenerateUtf8Text(doc.root) == text, "uLightJSON: a failed patch changed the document");
    return;
  }
  LightTree again(uLightJSON::CloneValue(before.root));
  const LightTree diff(uLightJSON::Diff(before.root, doc.root));
  uLightJSON::ApplyPatch(again.root, diff.root);
  zorfuzz::Check(uLightJSON::JsonEqual(again.root, doc.root),
                 "uLightJSON: the diff does not give the patched document");
  uLightJSON::ApplyMergePatch(again.root, patch.root);
  if (parts.size() > 2) {
    const zor_json::TJsonPointer pointer = zor_json::TJsonPointer::Parse(std::string_view(parts[2]));
    const auto found = uLightJSON::PointerFind(doc.root, pointer);
    ReachesWhatFindFinds(found, [&] { return uLightJSON::PointerGet(doc.root, pointer); });
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> parts = zorfuzz::Parts(data, size);
  if (parts.size() < 2) return 0;
  zorfuzz::Run([&] { FuzzDoc(parts); });
  return zorfuzz::Run([&] { FuzzLight(parts); });
}
