// RFC 3986 reference resolution and JSON Pointer tokens.
#include "jsonschema/internal/uri.h"

#include "json/pointer.h"
#include "platform/strings.h"

namespace zorJsonSchema::internal {

namespace {

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string_view input) {
  // Segments move from the front of in to out until in is empty. For "/a/b/../c", out grows to
  // "/a/b", then "/../c" becomes "/c" and "/b" is dropped, which leaves "/a/c".
  std::string in(input);
  std::string out;
  const auto dropLastSegment = [&out] {
    const size_t slash = out.rfind('/');
    // On an empty out this does nothing, so surplus ".." segments cannot climb above the root:
    // "/../a" gives "/a".
    out.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!in.empty()) {
    if (in.starts_with("../")) {
      // A leading "../" or "./" of a relative path has no segment before it to act on, so it is
      // dropped and out stays as it is.
      in.erase(0, 3);
    } else if (in.starts_with("./")) {
      in.erase(0, 2);
    } else if (in.starts_with("/./")) {
      in.replace(0, 3, "/");
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../")) {
      // One slash stays behind as the start of the next segment; for a final "/.." it becomes the
      // trailing slash, so "/a/b/.." gives "/a/".
      in.replace(0, 4, "/");
      dropLastSegment();
    } else if (in == "/..") {
      in = "/";
      dropLastSegment();
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      // The search skips a leading slash, which belongs to the segment being moved. Starting at 0
      // would find that slash, move nothing and loop forever.
      size_t end = in.find('/', in[0] == '/' ? 1 : 0);
      if (end == std::string::npos) end = in.size();
      out.append(in, 0, end);
      in.erase(0, end);
    }
  }
  return out;
}

// The value of a hex digit in either case, or -1 for another character, which PercentDecode uses
// to recognise a broken escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Cuts the parts off in a fixed order, and what remains is the path. An absent part stays unset
// while an empty one is set, so "a?" has an empty query and Join gives "a?" back.
UriParts UriParts::Split(std::string_view ref) {
  UriParts parts;
  // scheme: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) before the first ':'
  // that comes before any '/', '?' or '#'.
  const size_t stop = ref.find_first_of(":/?#");
  // "a/b:c" has no scheme because the '/' comes first, and ":x" has none because nothing precedes
  // the colon.
  if (stop != std::string_view::npos && stop > 0 && ref[stop] == ':') {
    parts.scheme = std::string(ref.substr(0, stop));
    ref.remove_prefix(stop + 1);
  }
  if (ref.starts_with("//")) {
    ref.remove_prefix(2);
    const size_t end = ref.find_first_of("/?#");
    parts.authority = std::string(ref.substr(0, end));
    ref.remove_prefix(end == std::string_view::npos ? ref.size() : end);
  }
  // The fragment has to go before the query is looked for, since it may contain '?': "a#b?c" has
  // the fragment "b?c" and no query.
  const size_t hash = ref.find('#');
  if (hash != std::string_view::npos) {
    parts.fragment = std::string(ref.substr(hash + 1));
    ref = ref.substr(0, hash);
  }
  const size_t question = ref.find('?');
  if (question != std::string_view::npos) {
    parts.query = std::string(ref.substr(question + 1));
    ref = ref.substr(0, question);
  }
  parts.path = std::string(ref);
  return parts;
}

std::string UriParts::Join() const {
  std::string out;
  if (scheme) out += *scheme + ":";
  if (authority) out += "//" + *authority;
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

// The first part that the reference has itself decides how much comes from the base: a scheme
// takes nothing, an authority just the scheme, a path also the authority.
std::string ResolveUri(std::string_view baseText, std::string_view reference) {
  const UriParts r = UriParts::Split(reference);
  const UriParts base = UriParts::Split(baseText);
  UriParts t;
  if (r.scheme) {
    t = r;
    t.path = RemoveDotSegments(r.path);
  } else {
    t.scheme = base.scheme;
    if (r.authority) {
      t.authority = r.authority;
      t.path = RemoveDotSegments(r.path);
      t.query = r.query;
    } else {
      t.authority = base.authority;
      // A reference such as "#f" stays on the base document, query included: against "d/a.json?x"
      // it gives "d/a.json?x#f".
      if (r.path.empty()) {
        t.path = base.path;
        t.query = r.query ? r.query : base.query;
      } else {
        if (r.path[0] == '/') {
          t.path = RemoveDotSegments(r.path);
        } else {
          // Merge (section 5.2.3).
          std::string merged;
          // Without the added slash, the relative path would run straight into the authority when
          // joined.
          if (base.authority && base.path.empty()) {
            merged = "/" + r.path;
          } else {
            // Keeps the base path up to its last slash: "/a/b" and "../c" merge to "/a/../c",
            // which then reduces to "/c".
            const size_t slash = base.path.rfind('/');
            merged = (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + r.path;
          }
          t.path = RemoveDotSegments(merged);
        }
        t.query = r.query;
      }
    }
    // The base's fragment is never inherited, not even by an empty reference.
    t.fragment = r.fragment;
  }
  return t.Join();
}

// Without a '#', the whole URI is returned and the fragment is set to "", so "a" and "a#" look the
// same to the caller. The fragment is not percent-decoded here.
std::string WithoutFragment(std::string_view uri, std::string* fragment) {
  const size_t hash = uri.find('#');
  if (fragment) *fragment = hash == std::string_view::npos ? std::string() : std::string(uri.substr(hash + 1));
  return std::string(uri.substr(0, hash));
}

// Decodes in one pass, so "%2541" becomes "%41" and not "A". A '%' without two hex digits after it
// is copied as it stands.
std::string PercentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = HexValue(text[i + 1]);
      const int lo = HexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Returns false for a malformed pointer. Parsing comes before the first token is added, so tokens
// is then empty and holds nothing from an earlier call.
bool SplitJsonPointer(std::string_view pointer, std::vector<std::string>& tokens) {
  tokens.clear();
  try {
    const zor_json::TJsonPointer parsed = zor_json::TJsonPointer::Parse(pointer);
    for (const std::u16string& token : parsed.Tokens()) tokens.push_back(platform::ToUtf8(token));
  } catch (const zor_json::EJsonPointerError&) {
    return false;
  }
  return true;
}

std::string EscapePointerToken(std::string_view token) {
  std::string out;
  zor_json::TJsonPointer::AppendEscaped(token, out);
  return out;
}

}  // namespace zorJsonSchema::internal
