// `zor validate`: check a document against a schema and print every
// violation, one a line, as "PATH: CODE: description" (the document itself
// is "(document)"); the exit status is 1 when there is any.
#include <CLI/CLI.hpp>
#include <memory>

#include "cli.h"
#include "json_text.h"
#include "platform/strings.h"

namespace zor_cli {

namespace {

// An empty defs means that no named rules were given, while an empty or "-" file means standard
// input.
struct ValidateOptions {
  std::string schema;
  std::string file = "-";
  std::string defs;
  bool strict = false;
};

// One reported violation, held until validation ends. The path stays in UTF-16 and is empty when
// the document itself is at fault.
struct Violation {
  docjson::TDocValidateError code;
  std::u16string path;
};

// Without a default case, a compiler that checks enum switches can point out a code added later;
// the return after the switch covers values outside the listed ones. CodeDescription is built the
// same way and needs the same cases.
const char* CodeName(docjson::TDocValidateError code) {
  switch (code) {
    case docjson::veRuleMalformated: return "veRuleMalformated";
    case docjson::veFieldIsRequired: return "veFieldIsRequired";
    case docjson::veInvalidDataType: return "veInvalidDataType";
    case docjson::veFieldNotFound: return "veFieldNotFound";
    case docjson::veUnexpectedField: return "veUnexpectedField";
    case docjson::veDuplicateEntry: return "veDuplicateEntry";
    case docjson::veValueNotInEnum: return "veValueNotInEnum";
    case docjson::veInvalidLength: return "veInvalidLength";
    case docjson::veInvalidRange: return "veInvalidRange";
  }
  return "unknown";
}

const char* CodeDescription(docjson::TDocValidateError code) {
  switch (code) {
    case docjson::veRuleMalformated: return "the schema is unusable here";
    case docjson::veFieldIsRequired: return "a required value is absent";
    case docjson::veInvalidDataType: return "the kind does not fit the rule's type";
    case docjson::veFieldNotFound: return "a member the mapping names is missing";
    case docjson::veUnexpectedField: return "a member the mapping does not name";
    case docjson::veDuplicateEntry: return "a unique sequence holds the same text twice";
    case docjson::veValueNotInEnum: return "the text is not among the enumerated values";
    case docjson::veInvalidLength: return "the length or element count is out of bounds";
    case docjson::veInvalidRange: return "the value is out of the range bounds";
  }
  return "unknown validation error";
}

// The sender must be the address of a vector of Violation, as RunValidate passes it: the cast is
// unchecked, and any other type would be undefined behaviour.
void Collect(void* sender, docjson::TDocValidateError error, const std::u16string& path) {
  static_cast<std::vector<Violation>*>(sender)->push_back({error, path});
}

int RunValidate(const ValidateOptions& options) {
  RequireStandardInputOnce({options.schema, options.file});
  // The defs name joins the check only when given, because IsStandardInput also counts an empty
  // name. With a schema file, "-" for the document and no --defs, the three names would count 0 +
  // 1 + 1 = 2 and a valid command would be refused.
  if (!options.defs.empty()) RequireStandardInputOnce({options.schema, options.file, options.defs});
  // The first input that cannot be read or parsed ends the command by exception, so no violations
  // are printed for a broken schema. Without --defs, the defs value stays null.
  const docjson::IDocValue rules = ParseInput(ReadInput(options.schema), options.strict);
  docjson::IDocValue defs;
  if (!options.defs.empty()) defs = ParseInput(ReadInput(options.defs), options.strict);
  const docjson::IDocValue document = ParseInput(ReadInput(options.file), options.strict);
  std::vector<Violation> violations;
  const bool valid = document->Validate(rules, defs, Collect, &violations);
  std::string out;
  for (const Violation& v : violations) {
    out += v.path.empty() ? std::string("(document)") : OneLine(platform::ToUtf8(v.path));
    out += ": ";
    out += CodeName(v.code);
    out += ": ";
    out += CodeDescription(v.code);
    out += '\n';
  }
  WriteStdout(out);
  // Either sign of failure is enough for status 1: a false result, or a violation collected by the
  // callback.
  return valid && violations.empty() ? kExitOk : kExitInput;
}

}  // namespace

void AddValidateCommand(CLI::App& app, CommandList& commands) {
  // CLI11 fills these fields during parsing, after this function has returned; the copy of the
  // pointer in the action keeps them alive until then.
  auto options = std::make_shared<ValidateOptions>();
  auto* validate = app.add_subcommand("validate", "Check a document against a schema; print every violation");
  validate->add_option("--defs", options->defs, "A file with an array of named rules the schema may inherit from");
  validate->add_flag("--strict", options->strict, "Refuse unquoted names and text");
  validate->add_option("SCHEMA", options->schema, "The schema: a rule object")->required();
  validate->add_option("FILE", options->file, "The document; '-' or none for standard input");
  validate->footer("Each violation is printed as PATH: CODE: description; the document itself is (document).");
  commands.push_back({validate, [options] { return RunValidate(*options); }});
}

}  // namespace zor_cli
