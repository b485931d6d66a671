// Documents nested far deeper than any call stack could walk recursively.
#pragma once

#include <cstdint>

#include "docjson.h"

namespace docjson_deep {

// One million levels: the walks must not recurse on the call stack (8 MB
// holds a few tens of thousands of recursive frames at most).
inline constexpr int32_t kDeep = 1000000;

// A chain of `depth` containers of one kind, each holding the next one:
// objects as member "a", arrays as their only element. The last container
// (the leaf) is empty.
struct Chain {
  docjson::IDocValue root;
  docjson::IDocValue leaf;
};

inline Chain BuildChain(docjson::TDocType kind, int32_t depth) {
  using docjson::IDocValue;
  using docjson::TDocValue;
  Chain chain;
  chain.root = new TDocValue(kind);
  TDocValue* current = chain.root.Get();
  for (int32_t i = 1; i < depth; ++i) {
    IDocValue next = new TDocValue(kind);
    TDocValue* raw = next.Get();
    if (kind == docjson::stObject) {
      current->AsObject()->PutO(u"a", std::move(next));
    } else {
      current->AsArray()->Add(std::move(next));
    }
    current = raw;
  }
  chain.leaf = current;
  return chain;
}

// The container one step below `value` in a chain, or none.
inline docjson::IDocValue Below(const docjson::IDocValue& value) {
  if (value->AsObject()) return value->AsObject()->GetO(u"a");
  if (value->AsArray()) return value->AsArray()->GetO(0);
  return nullptr;
}

}  // namespace docjson_deep
