// The record tape takes the records the writers give and refuses, rather
// than reads in its own way, everything past its plain subset of JSON (the
// stream reader then leaves the record to the JSON model).
#include "serializers/internal/record_tape.h"

#include <gtest/gtest.h>

#include <string>

namespace zorserialtest {
namespace {

using zorSerializerCore::TRecordTape;

const std::string kField = R"({"Name":"A","Value":"v","Size":0,"Type":"string"})";

TEST(RecordTape, ReadsTheWrittenShapeWithNestedDetails) {
  const std::string text =
      R"( [{"Type":"string","Size":12,"Value":"a\"b\\c\/d\t\u0041\u007f","Name":"A"},)"
      R"({"Name":"d","Items":[[{"Name":"B","Value":"1"}],[],[{"Name":"B","Value":"2"},)"
      R"({"Name":"e","Items":[[{"Name":"C","Value":""}]],"Type":"dataset","IndexFieldNames":"B","MasterFields":"B"}]],)"
      "\n\t\"Type\":\"dataset\",\"IndexFieldNames\":\"A\",\"MasterFields\":\"A\"}] ";
  TRecordTape tape;
  ASSERT_TRUE(tape.Parse(text));
  const TRecordTape::TRecord& top = tape.Top();
  ASSERT_EQ(top.elementCount, 2u);
  const TRecordTape::TObject& field = tape.Element(top, 0);
  EXPECT_EQ(field.name, "A");
  EXPECT_EQ(field.value, "a\"b\\c/d\tA\x7f");
  EXPECT_TRUE(field.Has(TRecordTape::kSize) && field.Has(TRecordTape::kType) && !field.Has(TRecordTape::kItems));
  const TRecordTape::TObject& detail = tape.Element(top, 1);
  ASSERT_TRUE(detail.Has(TRecordTape::kItems));
  ASSERT_EQ(detail.recordCount, 3u);
  EXPECT_EQ(tape.Record(detail, 1).elementCount, 0u);
  const TRecordTape::TRecord& third = tape.Record(detail, 2);
  ASSERT_EQ(third.elementCount, 2u);
  EXPECT_EQ(tape.Element(third, 0).value, "2");
  const TRecordTape::TObject& nested = tape.Element(third, 1);
  ASSERT_EQ(nested.recordCount, 1u);
  EXPECT_EQ(tape.Element(tape.Record(nested, 0), 0).name, "C");
  EXPECT_TRUE(tape.Element(tape.Record(nested, 0), 0).value.empty());

  // The first record of a longer text, and how far it goes.
  std::size_t length = 0;
  ASSERT_TRUE(tape.ParseFirst(" [" + kField + "] ,[", length));
  EXPECT_EQ(length, kField.size() + 3);
  EXPECT_FALSE(tape.ParseFirst("[" + kField, length));  // goes on past the piece
}

TEST(RecordTape, RefusesWhatIsPastItsSubset) {
  const char* refused[] = {
      R"([{"Name":"A","Value":"v"} /* c */])",                     // comment
      R"([{"Name":"A","Value":'v'}])",                             // single quotes
      R"([{Name:"A","Value":"v"}])",                               // unquoted name
      R"([{"Name":"A","Value":v}])",                               // unquoted text
      R"([{"N\u0061me":"A","Value":"v"}])",                        // escape in a member name
      R"([{"name":"A","Value":"v"}])",                             // a member of another case
      R"([{"Name":"A","Value":"v","Extra":1}])",                   // a member the rebuild does not read
      R"([{"Name":"A","Value":"v","Value":"w"}])",                 // a member twice
      R"([{"Name":"A","Value":5}])",                               // a value that is not a string
      R"([{"Name":"A","Value":"v","Size":5.0}])",                  // a fraction
      R"([{"Name":"A","Value":"v","Size":05}])",                   // a leading zero
      R"([{"Name":"A","Value":"v","Size":1e3}])",                  // an exponent
      R"([{"Name":"A","Value":"v","Size":1234567890123456789}])",  // 19 digits
      R"([{"Name":"A","Value":"v","Size":true}])",                 // not a number
      R"([{"Name":"A","Value":"a\u0000b"}])",                      // NUL
      R"([{"Name":"A","Value":"\u00e9"}])",                        // past ASCII, escaped
      "[{\"Name\":\"A\",\"Value\":\"caf\xe9\"}]",                  // past ASCII, a byte
      "[{\"Name\":\"A\",\"Value\":\"a\tb\"}]",                     // a control character
      R"([{"Name":"A","Value":"\x41"}])",                          // an escape JSON lacks
      R"([{"Name":"A","Items":"x"}])",                             // "Items" not an array
      R"([{"Name":"A","Items":[5]}])",                             // a record that is not an array
      R"([5])",                                                    // an element that is not an object
      R"([{"Name":"A","Value":"v"},])",                            // a trailing comma
      R"([{"Name":"A","Value":"v"}] x)",                           // text after the record
      R"({"Name":"A"})",                                           // not an array
      R"([{"Name":"A","Value":"v")",                               // cut short
      R"([{"Items":[[{"Items":[[{"Items":[[{"Items":[[{"Items":[[]]}]]}]]}]]}]]}])",  // five details deep
  };
  TRecordTape tape;
  for (const char* text : refused) EXPECT_FALSE(tape.Parse(text)) << text;
  // The limit on nesting is what it refuses there, not the shape.
  EXPECT_TRUE(tape.Parse(R"([{"Items":[[{"Items":[[{"Items":[[{"Items":[[]]}]]}]]}]]}])"));
}

}  // namespace
}  // namespace zorserialtest
