// `zor validate`: check a document against a schema and print every
// violation, one a line, as "PATH: CODE: description" (the document itself
// is "(document)"); the exit status is 1 when there is any.
// `zor validate --json-schema SCHEMA FILE...` checks files against a JSON
// Schema (draft 2020-12) compiled once, printing each violation as
// "INSTANCE-POINTER: KEYWORD-LOCATION: message" (after "FILE: " when there
// are several files).
#include <CLI/CLI.hpp>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "cli.h"
#include "json_text.h"
#include "jsonschema.h"
#include "platform/strings.h"

namespace zor_cli {

namespace {

// CLI11 fills these fields while parsing, and the run callback reads them afterwards. A non-empty
// json_schema selects RunJsonSchema; otherwise RunValidate runs. In JSON Schema mode the field
// schema holds the first file to check, because the first positional lands there.
struct ValidateOptions {
  std::string schema;
  std::vector<std::string> files;
  std::string defs;
  bool strict = false;
  std::string json_schema;
  std::vector<std::string> ref_bases;
  bool assert_formats = false;
};

// One reported failure, kept until the whole document has been checked. An empty path means the
// document itself.
struct Violation {
  docjson::TDocValidateError code;
  std::u16string path;
};

// The switch has no default, so a compiler that checks enum switches can point out an enumerator
// left out. A value outside the list falls through to the last return.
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

// Goes with CodeName: a new code needs a case in both, or its line reads "unknown: unknown
// validation error".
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

// Callback for Validate. The sender must be the std::vector<Violation> whose address RunValidate
// passes, since the cast is unchecked.
void Collect(void* sender, docjson::TDocValidateError error, const std::u16string& path) {
  static_cast<std::vector<Violation>*>(sender)->push_back({error, path});
}

// Parses the rules, the optional definitions and the document in that order, then gathers the
// violations through Collect and prints them in the order they were reported.
int RunValidate(const ValidateOptions& options) {
  // The check is made here because the option is not marked as required: with --json-schema the
  // first positional is a file and may be absent.
  if (options.schema.empty()) throw CommandError(kExitUsage, "SCHEMA is required (see 'zor --help')");
  if (options.files.size() > 1)
    throw CommandError(kExitUsage, "one FILE only without --json-schema (see 'zor --help')");
  const std::string file = options.files.empty() ? "-" : options.files[0];
  // Checked before anything is read. With SCHEMA "-" and no FILE, both names are "-", and one
  // stream cannot supply two texts.
  RequireStandardInputOnce({options.schema, file});
  // The definitions join the check only when given, because an empty name also stands for standard
  // input.
  if (!options.defs.empty()) RequireStandardInputOnce({options.schema, file, options.defs});
  const docjson::IDocValue rules = ParseInput(ReadInput(options.schema), options.strict);
  docjson::IDocValue defs;
  if (!options.defs.empty()) defs = ParseInput(ReadInput(options.defs), options.strict);
  const docjson::IDocValue document = ParseInput(ReadInput(file), options.strict);
  std::vector<Violation> violations;
  const bool valid = document->Validate(rules, defs, Collect, &violations);
  std::string out;
  for (const Violation& v : violations) {
    // Paths come from the document's own names, so OneLine keeps each violation on a single line.
    // A whole line reads, for example, "(document): veInvalidDataType: the kind does not fit the
    // rule's type".
    out += v.path.empty() ? std::string("(document)") : OneLine(platform::ToUtf8(v.path));
    out += ": ";
    out += CodeName(v.code);
    out += ": ";
    out += CodeDescription(v.code);
    out += '\n';
  }
  WriteStdout(out);
  // Success needs both a true result and an empty list, so a reported violation gives status 1
  // whatever Validate returned.
  return valid && violations.empty() ? kExitOk : kExitInput;
}

// A file URI for a path: its absolute form, with what a URI path cannot hold
// percent-encoded.
std::string FileUri(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  // The bytes are taken as unsigned so that those from 0x80 up are valid arguments to isalnum and
  // give a high nibble of 0 to 15. The path is made absolute and its "." and ".." parts are folded
  // without looking at the disk.
  for (const unsigned char c : std::filesystem::absolute(path).lexically_normal().string()) {
    if (std::isalnum(c) ||
        std::string_view("/-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos) {
      uri += static_cast<char>(c);
    } else {
      // A space (0x20) becomes "%20", so "/tmp/a b.json" ends up as "/tmp/a%20b.json" after the
      // scheme. '%', '?' and '#' are encoded too, as they have a meaning of their own in a URI,
      // while '/' stays, which RunJsonSchema relies on to cut off the folder.
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 0xF];
    }
  }
  return uri;
}

// Registers the folders that references may use, compiles the schema once and then checks the
// files in turn. A file that fails does not stop the ones after it.
int RunJsonSchema(const ValidateOptions& options) {
  if (!options.defs.empty()) throw CommandError(kExitUsage, "--defs belongs to the rule language, not --json-schema");
  // In this mode every positional is a file to check.
  std::vector<std::string> files = options.files;
  // Puts the first positional back in front, so files are checked in command-line order: for
  // "a.json b.json", schema is "a.json" and files holds only "b.json".
  if (!options.schema.empty()) files.insert(files.begin(), options.schema);
  if (files.empty()) files.push_back("-");
  std::vector<std::string> inputs = files;
  // The schema counts as an input as well, so a schema from standard input needs at least one
  // named file.
  inputs.push_back(options.json_schema);
  RequireStandardInputOnce(inputs);

  zorJsonSchema::TSchemaRegistry registry;
  zorJsonSchema::TSchemaOptions schemaOptions;
  schemaOptions.AssertFormats = options.assert_formats;
  // A schema from standard input has no folder, so it gets neither a base URI nor a folder of its
  // own.
  if (!IsStandardInput(options.json_schema)) {
    // References beside the schema file resolve to the files of its folder.
    schemaOptions.BaseUri = FileUri(options.json_schema);
    // The base URI up to and including its last '/' is mapped to the schema's parent folder.
    registry.AddFolder(schemaOptions.BaseUri.substr(0, schemaOptions.BaseUri.rfind('/') + 1),
                       std::filesystem::absolute(options.json_schema).parent_path().string());
  }
  for (const std::string& refBase : options.ref_bases) {
    // The first '=' splits the argument, so the folder may contain '=' but the URI may not. An
    // empty part on either side is refused.
    const size_t equals = refBase.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == refBase.size()) {
      throw CommandError(kExitUsage, "--ref-base takes URI=DIR, not '" + OneLine(refBase) + "'");
    }
    registry.AddFolder(refBase.substr(0, equals), refBase.substr(equals + 1));
  }
  const docjson::IDocValue schemaValue = ParseStandardInput(ReadInput(options.json_schema));
  // Declared outside the try block because the loop below needs it; optional leaves it empty until
  // Compile returns.
  std::optional<zorJsonSchema::TJsonSchema> schema;
  try {
    // All folders are registered by now. A schema error ends the command before any file is
    // checked.
    schema = zorJsonSchema::TJsonSchema::Compile(schemaValue, registry, schemaOptions);
  } catch (const zorJsonSchema::ESchemaError& e) {
    throw CommandError(kExitInput, OneLine(options.json_schema) + ": " + OneLine(e.what()));
  }
  bool allValid = true;
  for (const std::string& file : files) {
    docjson::IDocValue document;
    // Read outside the try block, so an error raised while reading ends the whole command, unlike
    // a file that does not parse.
    const Input input = ReadInput(file);
    try {
      document = ParseStandardInput(input);
    } catch (const CommandError& e) {
      // Only bad input is held against this one file; any other status is passed on.
      if (e.Status() != kExitInput) throw;
      // Flushed first so that violations of earlier files appear before this error line when both
      // streams go to the same place.
      FlushStdout();
      std::cerr << "zor: " << e.what() << '\n';
      allValid = false;
      continue;
    }
    const zorJsonSchema::TValidationResult result = schema->Validate(document);
    if (result.Valid) continue;
    allValid = false;
    std::string out;
    for (const zorJsonSchema::TViolation& v : result.Violations) {
      if (files.size() > 1) out += OneLine(input.name) + ": ";
      // For the root value the instance pointer is empty, so the line, or the part after the file
      // name, starts with ": ".
      out += OneLine(v.InstanceLocation) + ": " + OneLine(v.KeywordLocation) + ": " + OneLine(v.Message) + "\n";
    }
    WriteStdout(out);
  }
  return allValid ? kExitOk : kExitInput;
}

}  // namespace

void AddValidateCommand(CLI::App& app, CommandList& commands) {
  // Shared because CLI11 writes into these fields during parsing, after this function has
  // returned. The copy captured by the command keeps them alive until it has run.
  auto options = std::make_shared<ValidateOptions>();
  auto* validate = app.add_subcommand("validate", "Check a document against a schema; print every violation");
  validate->add_option("--defs", options->defs, "A file with an array of named rules the schema may inherit from");
  validate->add_flag("--strict", options->strict, "Refuse unquoted names and text");
  validate->add_option("--json-schema", options->json_schema,
                       "Check the files against this JSON Schema (draft 2020-12) instead of a rule object");
  // Without allow_extra_args(false), a vector option would also take the arguments that follow it,
  // and the files to check would end up as reference bases.
  validate
      ->add_option("--ref-base", options->ref_bases,
                   "URI=DIR: with --json-schema, references under URI are the files under DIR (repeatable)")
      ->allow_extra_args(false);
  validate->add_flag("--assert-format", options->assert_formats, "With --json-schema, check format as an assertion");
  // Positionals are filled in the order they are added: the first goes to SCHEMA and the rest to
  // FILE.
  validate->add_option("SCHEMA", options->schema, "The schema: a rule object (with --json-schema, a FILE)");
  validate->add_option("FILE", options->files,
                       "The document ('-' or none for standard input); with --json-schema, any number of them");
  validate->footer(
      "Each violation is printed as PATH: CODE: description; the document itself is (document).\n"
      "With --json-schema: INSTANCE-POINTER: KEYWORD-LOCATION: message, after FILE: when there are several files;\n"
      "the value itself is the empty pointer. References beside the schema file resolve to its folder; nothing\n"
      "is fetched.");
  // The mode is chosen when the command runs, since the options are still empty at registration.
  commands.push_back(
      {validate, [options] { return options->json_schema.empty() ? RunValidate(*options) : RunJsonSchema(*options); }});
}

}  // namespace zor_cli
