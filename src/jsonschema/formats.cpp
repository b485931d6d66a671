// Format checks: RFC 3339 dates and times, ISO 8601 durations, RFC 5321
// mailboxes, RFC 1123 host names, IP addresses, RFC 3986 URIs, RFC 6570 URI
// templates, UUIDs, regular expressions, JSON Pointers.
#include "jsonschema/internal/formats.h"

#include <cstdint>
#include <string>

#include "jsonschema/internal/regex.h"

namespace zorJsonSchema::internal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsHex(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The cast matters where char is signed, since bytes from 0x80 up would then be negative. This
// recognises single bytes of a multi-byte character and does not check that the sequence is well
// formed.
bool IsNonAscii(char c) { return static_cast<unsigned char>(c) >= 0x80; }

// `count` digits at `pos` as a number, or -1.
int Digits(std::string_view text, size_t pos, size_t count) {
  // A range past the end gives the same -1 as a character that is not a digit, so callers need
  // only one test for a negative result.
  if (pos + count > text.size()) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (!IsDigit(text[i])) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Needs m from 1 to 12, because it indexes the table with m - 1; FullDate tests the month first.
  return m == 2 && IsLeapYear(y) ? 29 : kDays[m - 1];
}

bool FullDate(std::string_view t) {
  if (t.size() != 10 || t[4] != '-' || t[7] != '-') return false;
  const int y = Digits(t, 0, 4);
  const int m = Digits(t, 5, 2);
  const int d = Digits(t, 8, 2);
  // The order of the tests matters: the month must be known to be in range before DaysInMonth is
  // called. 2024-02-29 passes, 2023-02-29 does not. Year 0000 is accepted.
  return y >= 0 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

// RFC 3339 full-time: hh:mm:ss[.frac](Z|+hh:mm|-hh:mm); a leap second only
// where it falls on 23:59:60 UTC.
bool FullTime(std::string_view t) {
  // Nine characters are the shortest form, "hh:mm:ssZ", so the fixed positions read below exist.
  if (t.size() < 9 || t[2] != ':' || t[5] != ':') return false;
  const int h = Digits(t, 0, 2);
  const int m = Digits(t, 3, 2);
  const int s = Digits(t, 6, 2);
  // Second 60 is let through for now; whether it is a real leap second can be told only once the
  // offset is known.
  if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 60) return false;
  size_t i = 8;
  if (i < t.size() && t[i] == '.') {
    const size_t start = ++i;
    while (i < t.size() && IsDigit(t[i])) ++i;
    // A '.' needs at least one digit after it; there is no upper limit on their number.
    if (i == start) return false;
  }
  if (i >= t.size()) return false;
  int offsetMinutes = 0;
  if (t[i] == 'Z' || t[i] == 'z') {
    if (i + 1 != t.size()) return false;
  } else if (t[i] == '+' || t[i] == '-') {
    // The offset must be exactly six characters and end the text, so "+0900" and anything after
    // "+09:00" are refused.
    if (t.size() - i != 6 || t[i + 3] != ':') return false;
    const int oh = Digits(t, i + 1, 2);
    const int om = Digits(t, i + 4, 2);
    if (oh < 0 || oh > 23 || om < 0 || om > 59) return false;
    offsetMinutes = (t[i] == '+' ? 1 : -1) * (oh * 60 + om);
  } else {
    return false;
  }
  if (s == 60) {
    // Local time minus the offset gives UTC. The remainder is taken twice because the first may be
    // negative: 08:59:60+09:00 is 539 - 540 = -1, which becomes 1439, or 23:59, and passes.
    // 15:59:60-08:00 gives 959 + 480 = 1439 as well.
    const int utc = ((h * 60 + m - offsetMinutes) % 1440 + 1440) % 1440;
    if (utc != 23 * 60 + 59) return false;
  }
  return true;
}

bool DateTime(std::string_view t) {
  // The length test comes first so that reading t[10] and taking the rest from 11 stay inside the
  // text.
  return t.size() > 11 && (t[10] == 'T' || t[10] == 't') && FullDate(t.substr(0, 10)) && FullTime(t.substr(11));
}

// ISO 8601 durations as RFC 3339 appendix A has them: P[nY][nM][nD][T[nH][nM][nS]] or PnW.
bool Duration(std::string_view t) {
  if (t.size() < 2 || t[0] != 'P') return false;
  size_t i = 1;
  // Reads pairs of digits and a unit letter from the shared position i up to a 'T' or the end. It
  // is false if there was no pair at all or if a number lacks its unit.
  const auto units = [&](std::string_view allowed) {
    bool any = false;
    size_t nextUnit = 0;
    while (i < t.size() && t[i] != 'T') {
      const size_t start = i;
      while (i < t.size() && IsDigit(t[i])) ++i;
      if (i == start || i == t.size()) return false;
      // The search starts after the last unit found, which enforces both order and single use: in
      // "P1D1Y" the Y is looked for after D in "YMD" and not found.
      const size_t unit = allowed.find(t[i], nextUnit);
      if (unit == std::string_view::npos) return false;
      nextUnit = unit + 1;
      ++i;
      any = true;
    }
    return any;
  };
  if (t.find('W') != std::string_view::npos) {
    return t.back() == 'W' && t.size() > 2 && Digits(t, 1, t.size() - 2) >= 0;
  }
  bool datePart = false;
  if (t[1] != 'T') {
    if (!units("YMD")) return false;
    datePart = true;
  }
  // Without a 'T' the date part alone decides. Otherwise i stands on the 'T', since units stops
  // only there or at the end.
  if (i == t.size()) return datePart;
  ++i;  // 'T'
  // At least one time unit must follow, so "PT" and "P1DT" fail. A second 'T' stops units early
  // and is caught by the final test of i.
  return i < t.size() && units("HMS") && i == t.size();
}

bool Ipv4(std::string_view t) {
  int parts = 0;
  size_t i = 0;
  while (true) {
    const size_t start = i;
    int value = 0;
    while (i < t.size() && IsDigit(t[i]) && i - start < 3) value = value * 10 + (t[i++] - '0');
    const size_t length = i - start;
    // Refuses an empty part, as in "1..2.3", a value above 255, and a leading zero such as "01"; a
    // lone "0" is fine.
    if (length == 0 || value > 255 || (length > 1 && t[start] == '0')) return false;
    ++parts;
    if (i == t.size()) break;
    // At most three digits were read, so a fourth stands here instead of a dot and fails. A dot
    // after the fourth part fails as well.
    if (t[i] != '.' || parts == 4) return false;
    ++i;
  }
  return parts == 4;
}

bool Ipv6(std::string_view t) {
  // 45 characters are the longest form: six groups of four digits with their colons (30) and an
  // IPv4 tail of 15.
  if (t.empty() || t.size() > 45) return false;
  int groups = 0;
  bool compressed = false;
  size_t i = 0;
  if (t.starts_with("::")) {
    compressed = true;
    i = 2;
    // "::" alone is the address of all zeros.
    if (i == t.size()) return true;
  } else if (t[0] == ':') {
    return false;
  }
  while (i < t.size()) {
    size_t j = i;
    while (j < t.size() && IsHex(t[j]) && j - i < 5) ++j;
    if (j < t.size() && t[j] == '.') {
      // An IPv4 tail takes the room of two groups.
      if (!Ipv4(t.substr(i))) return false;
      groups += 2;
      i = t.size();
      break;
    }
    // The scan reads up to five hex digits so that a group that is too long shows up here. An
    // empty group, such as the third colon of ":::", fails too.
    if (j == i || j - i > 4) return false;
    ++groups;
    i = j;
    if (i == t.size()) break;
    if (t[i] != ':') return false;
    if (i + 1 < t.size() && t[i + 1] == ':') {
      // "::" may appear only once, otherwise the number of groups it stands for would be
      // ambiguous.
      if (compressed) return false;
      compressed = true;
      i += 2;
      if (i == t.size()) break;
    } else {
      ++i;
      // A single colon at the end has no group after it; only "::" may end an address.
      if (i == t.size()) return false;
    }
  }
  // "::" stands for at least one group, so at most seven may be written out. Without it all eight
  // are needed.
  return compressed ? groups < 8 : groups == 8;
}

// RFC 1123 host names; with `idn`, labels may hold characters beyond ASCII.
bool HostNameOf(std::string_view t, bool idn) {
  if (t.empty() || (!idn && t.size() > 253)) return false;
  // One trailing dot, the root of a fully qualified name, is allowed. A second one leaves an empty
  // label, which fails below.
  if (t.back() == '.') t.remove_suffix(1);
  size_t start = 0;
  // The test is <= so that an empty label after a final dot is still seen. After the last label,
  // start is size + 1 and the loop ends.
  while (start <= t.size()) {
    size_t end = t.find('.', start);
    if (end == std::string_view::npos) end = t.size();
    const std::string_view label = t.substr(start, end - start);
    if (label.empty() || (!idn && label.size() > 63) || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
      if (!(IsAlpha(c) || IsDigit(c) || c == '-' || (idn && IsNonAscii(c)))) return false;
    }
    // "xn--" is the A-label prefix; other labels keep '-' out of places 3 and 4.
    if (label.size() >= 4 && label[2] == '-' && label[3] == '-' &&
        !((label[0] == 'x' || label[0] == 'X') && (label[1] == 'n' || label[1] == 'N'))) {
      return false;
    }
    start = end + 1;
  }
  return true;
}

bool HostName(std::string_view t) { return HostNameOf(t, false); }
bool IdnHostName(std::string_view t) { return HostNameOf(t, true); }

// RFC 5321 mailbox: dot-atom or quoted local part, host name or address literal.
bool EmailOf(std::string_view t, bool idn) {
  // The last '@' splits the address because a quoted local part may contain one, as in
  // "a@b"@example.com with the quotes.
  const size_t at = t.rfind('@');
  // Both sides must be non-empty; the front() and back() calls below depend on it.
  if (at == std::string_view::npos || at == 0 || at + 1 == t.size()) return false;
  const std::string_view local = t.substr(0, at);
  const std::string_view domain = t.substr(at + 1);
  if (local.front() == '"') {
    if (local.size() < 2 || local.back() != '"') return false;
    for (size_t i = 1; i + 1 < local.size(); ++i) {
      const char c = local[i];
      if (c == '\\') {
        // Skips the escaped character. If that character would be the closing quote, the quoted
        // text never ends and the address is refused.
        if (++i + 1 >= local.size()) return false;
      } else if (c == '"' || static_cast<unsigned char>(c) < 0x20) {
        return false;
      }
    }
  } else {
    // The character set below contains '.', so its placement is checked here: not first, not last
    // and not doubled.
    if (local.front() == '.' || local.back() == '.' || local.find("..") != std::string_view::npos) return false;
    static constexpr std::string_view kAtext = "!#$%&'*+-/=?^_`{|}~.";
    for (char c : local) {
      if (!(IsAlpha(c) || IsDigit(c) || kAtext.find(c) != std::string_view::npos || (idn && IsNonAscii(c)))) {
        return false;
      }
    }
  }
  if (domain.front() == '[') {
    // Also refuses a lone "[", so the domain holds at least two characters when the brackets are
    // stripped.
    if (domain.back() != ']') return false;
    const std::string_view literal = domain.substr(1, domain.size() - 2);
    if (literal.starts_with("IPv6:")) return Ipv6(literal.substr(5));
    return Ipv4(literal);
  }
  return HostNameOf(domain, idn);
}

bool Email(std::string_view t) { return EmailOf(t, false); }
bool IdnEmail(std::string_view t) { return EmailOf(t, true); }

bool Uuid(std::string_view t) {
  if (t.size() != 36) return false;
  for (size_t i = 0; i < t.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // Positions 8, 13, 18 and 23 must be dashes and the others hex digits of either case. The
    // version and variant digits are not looked at.
    if (dash ? t[i] != '-' : !IsHex(t[i])) return false;
  }
  return true;
}

bool JsonPointer(std::string_view t) {
  if (t.empty()) return true;
  if (t[0] != '/') return false;
  for (size_t i = 0; i < t.size(); ++i) {
    // '~' only introduces the escapes ~0 and ~1, so one at the end or before another character is
    // refused.
    if (t[i] == '~' && (i + 1 == t.size() || (t[i + 1] != '0' && t[i + 1] != '1'))) return false;
  }
  return true;
}

bool RelativeJsonPointer(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && IsDigit(t[i])) ++i;
  // The leading count needs at least one digit and no leading zero: "0" and "10" pass, "01" does
  // not.
  if (i == 0 || (i > 1 && t[0] == '0')) return false;
  const std::string_view rest = t.substr(i);
  // What follows is "#" or an ordinary pointer. The pointer may be empty, so "0" alone is valid.
  return rest == "#" || JsonPointer(rest);
}

// Valid means that the module's own regex compiler accepts the pattern. The compiled result and
// the error text are dropped.
bool RegexFormat(std::string_view t) {
  std::string error;
  return Regex::Compile(t, error) != nullptr;
}

// RFC 3986 characters, percent-encodings checked; `extra` are the other
// characters the part allows; with `iri`, characters beyond ASCII too.
bool UriChars(std::string_view t, std::string_view extra, bool iri) {
  static constexpr std::string_view kUnreservedSubDelims = "-._~!$&'()*+,;=";
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '%') {
      // Both hex digits must lie inside this part, so "%4" at its end is refused even if more of
      // the URI follows.
      if (i + 2 >= t.size() || !IsHex(t[i + 1]) || !IsHex(t[i + 2])) return false;
      i += 2;
    } else if (!(IsAlpha(c) || IsDigit(c) || kUnreservedSubDelims.find(c) != std::string_view::npos ||
                 extra.find(c) != std::string_view::npos || (iri && IsNonAscii(c)))) {
      return false;
    }
  }
  return true;
}

bool Authority(std::string_view a, bool iri) {
  // Splits at the last '@'. An earlier one stays in the user information, where UriChars refuses
  // it.
  const size_t at = a.rfind('@');
  if (at != std::string_view::npos) {
    if (!UriChars(a.substr(0, at), ":", iri)) return false;
    a.remove_prefix(at + 1);
  }
  std::string_view host = a;
  if (a.starts_with("[")) {
    const size_t close = a.find(']');
    if (close == std::string_view::npos) return false;
    const std::string_view literal = a.substr(1, close - 1);
    if (!(Ipv6(literal) || (literal.starts_with("v") && literal.size() > 1))) return false;
    // The literal has been checked already, and its brackets and colons would fail UriChars, so
    // the host is emptied for the final test.
    host = {};
    a.remove_prefix(close + 1);
    if (!a.empty() && a[0] != ':') return false;
  } else {
    // The last colon starts the port. With "a:b:80" the host becomes "a:b", which the final check
    // refuses because no colon is allowed there.
    const size_t colon = a.rfind(':');
    host = a.substr(0, colon);
    a = colon == std::string_view::npos ? std::string_view() : a.substr(colon);
  }
  if (!a.empty()) {
    // a still begins with its ':', hence the start at 1. A colon with no digits after it is
    // accepted.
    for (size_t i = 1; i < a.size(); ++i) {
      if (!IsDigit(a[i])) return false;
    }
  }
  return UriChars(host, "", iri);
}

bool UriReferenceOf(std::string_view t, bool absolute, bool iri) {
  for (char c : t) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == '<' || c == '>' || c == '\\' || c == '^' ||
        c == '`' || c == '{' || c == '|' || c == '}') {
      return false;
    }
  }
  std::string_view rest = t;
  // A colon ends a scheme only if it comes before any '/', '?' or '#': "a/b:c" has none, while
  // ":x" has an empty one and fails.
  const size_t stop = rest.find_first_of(":/?#");
  bool hasScheme = false;
  if (stop != std::string_view::npos && rest[stop] == ':') {
    const std::string_view scheme = rest.substr(0, stop);
    if (scheme.empty() || !IsAlpha(scheme[0])) return false;
    for (char c : scheme) {
      if (!(IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.')) return false;
    }
    hasScheme = true;
    rest.remove_prefix(stop + 1);
  }
  if (absolute && !hasScheme) return false;
  // The fragment is cut off before the query is looked for, because a '?' may stand inside a
  // fragment: in "a#b?c" there is no query.
  const size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    if (!UriChars(rest.substr(hash + 1), ":@/?", iri)) return false;
    rest = rest.substr(0, hash);
  }
  const size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    if (!UriChars(rest.substr(question + 1), ":@/?", iri)) return false;
    rest = rest.substr(0, question);
  }
  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    // When there is no '/', substr gets npos and hands over the whole rest as the authority, which
    // leaves an empty path.
    if (!Authority(rest.substr(0, slash), iri)) return false;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  } else if (!hasScheme) {
    // A relative path's first segment holds no ':' (it would read as a scheme).
    const size_t slash = rest.find('/');
    if (rest.substr(0, slash).find(':') != std::string_view::npos) return false;
  }
  return UriChars(rest, ":@/", iri);
}

bool Uri(std::string_view t) { return UriReferenceOf(t, true, false); }
bool UriReference(std::string_view t) { return UriReferenceOf(t, false, false); }
bool Iri(std::string_view t) { return UriReferenceOf(t, true, true); }
bool IriReference(std::string_view t) { return UriReferenceOf(t, false, true); }

// RFC 6570 level 4: literals and {operator varname[:prefix|*],...} expressions.
bool UriTemplate(std::string_view t) {
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    // Expressions are consumed whole below, so a '}' met here has no opening brace.
    if (c == '}') return false;
    if (c != '{') {
      if (static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' ||
          c == '^' || c == '`' || c == '|') {
        return false;
      }
      continue;
    }
    const size_t close = t.find('}', i);
    if (close == std::string_view::npos) return false;
    std::string_view expression = t.substr(i + 1, close - i - 1);
    // Takes off one operator at most, including those that RFC 6570 reserves for extensions. An
    // operator with no variable, as in "{+}", then fails as empty.
    if (!expression.empty() && std::string_view("+#./;?&=,!@|").find(expression[0]) != std::string_view::npos) {
      expression.remove_prefix(1);
    }
    if (expression.empty()) return false;
    size_t start = 0;
    // The test is <= so that the empty name after a final comma, as in "{a,}", is seen and
    // refused.
    while (start <= expression.size()) {
      size_t end = expression.find(',', start);
      if (end == std::string_view::npos) end = expression.size();
      std::string_view variable = expression.substr(start, end - start);
      // '*' and a prefix length exclude each other: "a:3*" loses its '*' and keeps the ':', which
      // the name check below refuses.
      if (variable.ends_with("*")) {
        variable.remove_suffix(1);
      } else if (const size_t colon = variable.find(':'); colon != std::string_view::npos) {
        const std::string_view length = variable.substr(colon + 1);
        // One to four digits without a leading zero, that is a length from 1 to 9999.
        if (length.empty() || length.size() > 4 || length[0] == '0') return false;
        for (char d : length) {
          if (!IsDigit(d)) return false;
        }
        variable = variable.substr(0, colon);
      }
      if (variable.empty() || variable.front() == '.' || variable.back() == '.') return false;
      for (size_t k = 0; k < variable.size(); ++k) {
        const char v = variable[k];
        if (v == '%') {
          if (k + 2 >= variable.size() || !IsHex(variable[k + 1]) || !IsHex(variable[k + 2])) return false;
          k += 2;
        } else if (!(IsAlpha(v) || IsDigit(v) || v == '_' || v == '.')) {
          return false;
        }
      }
      start = end + 1;
    }
    // Continues at the closing brace; the loop's own increment then moves past it.
    i = close;
  }
  return true;
}

bool Date(std::string_view t) { return FullDate(t); }
bool Time(std::string_view t) { return FullTime(t); }

struct NamedFormat {
  std::string_view name;
  FormatCheck check;
};

// The names are matched exactly, case included. A new format needs only a check with this
// signature and a row here.
constexpr NamedFormat kFormats[] = {
    {"date-time", DateTime},
    {"date", Date},
    {"time", Time},
    {"duration", Duration},
    {"email", Email},
    {"idn-email", IdnEmail},
    {"hostname", HostName},
    {"idn-hostname", IdnHostName},
    {"ipv4", Ipv4},
    {"ipv6", Ipv6},
    {"uri", Uri},
    {"uri-reference", UriReference},
    {"iri", Iri},
    {"iri-reference", IriReference},
    {"uri-template", UriTemplate},
    {"uuid", Uuid},
    {"regex", RegexFormat},
    {"json-pointer", JsonPointer},
    {"relative-json-pointer", RelativeJsonPointer},
};

}  // namespace

// Null tells the caller that the name is unknown, which differs from a check that fails. The table
// is short enough for a linear search.
FormatCheck FindFormat(std::string_view name) noexcept {
  for (const NamedFormat& format : kFormats) {
    if (format.name == name) return format.check;
  }
  return nullptr;
}

}  // namespace zorJsonSchema::internal
