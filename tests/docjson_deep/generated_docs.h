// Reproducible documents of every kind of value, for checking that the
// writer's output stays the same from one version to the next.
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "docjson.h"

namespace docjson_deep {

// Raw 32-bit draws of the standard engine (its sequence is fixed by the
// standard; the library's distributions are not).
class Draw {
 public:
  explicit Draw(uint32_t seed) : engine_(seed) {}
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(engine_() % n); }
  bool OneIn(uint32_t n) { return Below(n) == 0; }

 private:
  std::mt19937 engine_;
};

inline void NoMethod(const docjson::IDocValue&, const docjson::IDocValue&, docjson::IDocValue&) {}

inline std::u16string DrawText(Draw& draw, uint32_t most) {
  // Plain letters, every unit the escapes treat specially, and wide ones.
  static constexpr char16_t kUnits[] = {u'a',  u'b',  u'Z',  u' ',   u'"',   u'\\',  u'/', u'\b',
                                        u'\t', u'\n', u'\f', u'\r',  0x01,   0x00,   0x7F, 0x80,
                                        0xE9,  0xFF,  0x100, 0x20AC, 0xD83D, 0xDE00, u'0', u'{'};
  std::u16string text;
  const uint32_t length = draw.Below(most + 1);
  for (uint32_t i = 0; i < length; ++i) {
    text += draw.OneIn(3) ? kUnits[draw.Below(sizeof kUnits / sizeof kUnits[0])]
                          : static_cast<char16_t>(u'a' + draw.Below(26));
  }
  return text;
}

// A value of any kind, containers down to `depth` levels; `ancestors` are
// the containers above it, which it may refer back to (a cycle) when
// `cycles` is set.
inline docjson::IDocValue DrawValue(Draw& draw, int depth, std::vector<docjson::TDocValue*>& ancestors, bool cycles) {
  using docjson::IDocValue;
  using docjson::TDocValue;
  const uint32_t pick = draw.Below(depth > 0 ? 14 : 10);
  switch (pick) {
    case 0: return nullptr;
    case 1: return new TDocValue(docjson::stNull);
    case 2: return new TDocValue(draw.OneIn(2));
    case 3: {
      static constexpr int64_t kIntegers[] = {
          0, -5, 7, 1234567890123, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
      return new TDocValue(draw.OneIn(2) ? kIntegers[draw.Below(6)] : static_cast<int64_t>(draw.Below(100000)) - 500);
    }
    case 4: {
      static constexpr double kDoubles[] = {0.1, -2.5, 1e20, 1.5e-9, 123456789.125, -0.0, 3.0, 1e300};
      return new TDocValue(draw.OneIn(2) ? kDoubles[draw.Below(8)] : draw.Below(1000000) / 1024.0);
    }
    case 5: return new TDocValue(platform::Currency::FromTicks(static_cast<int64_t>(draw.Below(4000000)) - 2000000));
    case 6:
    case 7: return new TDocValue(DrawText(draw, 12));
    case 8: return new TDocValue(DrawText(draw, 200));  // past the writer's short-text run
    case 9: return draw.OneIn(3) ? IDocValue(new TDocValue(&NoMethod)) : IDocValue(new TDocValue(u"m"));
    default: break;
  }
  if (!ancestors.empty() && draw.OneIn(12)) {
    TDocValue* ancestor = ancestors[draw.Below(static_cast<uint32_t>(ancestors.size()))];
    if (cycles) return ancestor;
  }
  const bool object = pick >= 12;
  IDocValue container = new TDocValue(object ? docjson::stObject : docjson::stArray);
  ancestors.push_back(container.Get());
  const uint32_t count = draw.Below(7);
  for (uint32_t i = 0; i < count; ++i) {
    IDocValue member = DrawValue(draw, depth - 1, ancestors, cycles);
    if (object) {
      container->AsObject()->PutO(DrawText(draw, draw.OneIn(8) ? 90 : 6), std::move(member));
    } else {
      container->AsArray()->Add(std::move(member));
    }
  }
  ancestors.pop_back();
  return container;
}

// Document `seed` of the set: always a container at the top. Without
// `cycles`, no value refers back to an ancestor (a new container stands
// where such a reference would be).
inline docjson::IDocValue GeneratedDocument(uint32_t seed, bool cycles = true) {
  Draw draw(seed);
  std::vector<docjson::TDocValue*> ancestors;
  for (;;) {
    docjson::IDocValue value = DrawValue(draw, 6, ancestors, cycles);
    if (value && (value->AsObject() || value->AsArray())) return value;
  }
}

// 64-bit FNV-1a over bytes.
inline uint64_t Digest(const void* data, size_t size) {
  uint64_t hash = 0xcbf29ce484222325ull;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
  return hash;
}

}  // namespace docjson_deep
