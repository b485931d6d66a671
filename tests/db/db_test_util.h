// Small builders shared by the dataset layer tests.
#pragma once

#include <string>
#include <vector>

#include "platform/db/db.h"

namespace dbtest {

// Adds a string field of `size` named `name` to `ds` (which owns it).
inline platform::TStringField* AddString(platform::TDataSet& ds, const std::u16string& name, int size = 20) {
  auto* f = new platform::TStringField();
  f->SetFieldName(name);
  f->SetSize(size);
  f->SetDataSet(&ds);
  return f;
}

inline platform::TIntegerField* AddInteger(platform::TDataSet& ds, const std::u16string& name) {
  auto* f = new platform::TIntegerField();
  f->SetFieldName(name);
  f->SetDataSet(&ds);
  return f;
}

// The text of field `name` of every row of the view, first to last.
inline std::vector<std::string> Column(platform::TDataSet& ds, const std::u16string& name) {
  std::vector<std::string> out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName(name)->AsString());
  return out;
}

}  // namespace dbtest
