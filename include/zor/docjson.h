// docjson: the JSON document model.
//
// Every JSON value is one reference-counted TDocValue of one of nine kinds
// (TDocType), reached through the counted reference IDocValue. Objects keep
// their members in a hash-ordered AVL tree (TDocTableString): members are
// visited and written in descending order of a 32-bit name hash, not in
// insertion order. Arrays keep their elements in one growable block
// (TDocArray). A value writes itself as JSON text through one small sink
// interface (TDocWriter) with string, stream, file, socket and counting
// sinks. A resumable parser (TDocTokenizer, TDocValue::ParseEx) reads a
// widened JSON grammar and also evaluates path expressions ("Items[2].Name")
// for the path-based accessors.
//
// Ownership: a value lives as long as counted references (IDocValue) to it
// exist; containers hold one reference per member or element. A freshly
// constructed TDocValue has count 0 and must be handed to an IDocValue at
// once, which takes the first reference: `IDocValue v = new TDocValue(stObject);`
// Values are never deleted directly; TDocValue::Destroy is the checked way.
// Reference cycles are broken with Clear(true).
//
// Thread contract: only the reference count is atomic, so references to one
// value may be taken and dropped on several threads at once. Everything else
// (payloads, containers, the processing flag) is unsynchronized: a document
// is used by one thread at a time.
#pragma once

#include "docjson/array.h"
#include "docjson/host.h"
#include "docjson/range.h"
#include "docjson/table.h"
#include "docjson/tokenizer.h"
#include "docjson/types.h"
#include "docjson/utf8.h"
#include "docjson/value.h"
#include "docjson/writer.h"
