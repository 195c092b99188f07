// The table of the 24 operation kinds: tags, field lists in declared order, and which of them
// change what is stored (and so get receipts).
#include <array>

#include "protocol/operation.h"

namespace pellora::protocol {
namespace {

using enum FieldType;

// Field order is part of the wire format: it fixes the positions in the array form and the order
// in which write puts the members. Moving an entry therefore changes the encoded text as well as
// what array senders must supply.
constexpr FieldSpec kImportIcon[] = {{"path", string}, {"name", string}, {"poster", u64}};
constexpr FieldSpec kPaging[] = {{"scope", string}, {"offset", u32}, {"limit", u32}};
constexpr FieldSpec kSearch[] = {
    {"query", string}, {"scope", string}, {"offset", u32}, {"limit", u32}};
// "scope" must stay second: when an array ends after the id, decode puts the default into slot 1.
constexpr FieldSpec kRead[] = {{"id", string}, {"scope", string}};
constexpr FieldSpec kAppend[] = {{"id", string}, {"text", string}};
constexpr FieldSpec kAttach[] = {{"id", string}, {"paths", strings}, {"referenceOnly", boolean}};
constexpr FieldSpec kAttachments[] = {
    {"id", string}, {"scope", string}, {"offset", u32}, {"limit", u32}};
constexpr FieldSpec kImage[] = {{"id", string}, {"asset", string}, {"scope", string}};
constexpr FieldSpec kCreate[] = {{"title", string}, {"text", string}};
constexpr FieldSpec kRename[] = {{"id", string}, {"revision", u64}, {"title", string}};
// Decoding accepts any JSON in "document" and does not look inside it.
constexpr FieldSpec kReplace[] = {{"id", string}, {"revision", u64}, {"document", value}};
// Decoding checks "from" and "to" separately and never compares them, so 5 and 2 would pass.
constexpr FieldSpec kEditText[] = {{"id", string}, {"revision", u64}, {"block", string},
                                   {"from", u32},  {"to", u32},       {"text", string}};
constexpr FieldSpec kReplaceBlock[] = {
    {"id", string}, {"revision", u64}, {"block", string}, {"node", value}};
constexpr FieldSpec kTask[] = {
    {"id", string}, {"revision", u64}, {"block", string}, {"checked", boolean}};
constexpr FieldSpec kReorder[] = {{"ids", strings}};
// Shared by archive, unarchive and restore; a change here alters all three.
constexpr FieldSpec kRevisioned[] = {{"id", string}, {"revision", u64}};
constexpr FieldSpec kOpen[] = {{"id", string}};

// Rows must stand in the order of OpKind, because kind_info uses the enum value as the index: read
// has the value 6, so its row is number 6 counting from 0. A new kind needs an enum value, a
// larger kOpKinds and a row at the same place. A row too few still compiles and leaves an empty
// tag at the end.
constexpr std::array<KindSpec, kOpKinds> kKinds{{
    {"hello", "Hello", {}, false},
    {"status", "Status", {}, false},
    {"importIcon", "ImportIcon", kImportIcon, true},
    {"result", "Result", {}, false},
    {"list", "List", kPaging, false},
    {"search", "Search", kSearch, false},
    {"read", "Read", kRead, false},
    {"append", "Append", kAppend, true},
    {"attach", "Attach", kAttach, true},
    {"attachments", "Attachments", kAttachments, false},
    {"image", "Image", kImage, false},
    {"create", "Create", kCreate, true},
    {"rename", "Rename", kRename, true},
    {"replace", "Replace", kReplace, true},
    {"editText", "EditText", kEditText, true},
    {"replaceBlock", "ReplaceBlock", kReplaceBlock, true},
    {"task", "Task", kTask, true},
    {"reorder", "Reorder", kReorder, true},
    {"archive", "Archive", kRevisioned, true},
    {"unarchive", "Unarchive", kRevisioned, true},
    {"restore", "Restore", kRevisioned, true},
    {"open", "Open", kOpen, false},
    {"expand", "Expand", {}, false},
    {"collapse", "Collapse", {}, false},
}};

}  // namespace

// There is no range check, so `kind` must be a declared value. The reference stays good for the
// whole run, as the table is static.
const KindSpec& kind_info(OpKind kind) {
  return kKinds[static_cast<std::size_t>(kind)];
}

}  // namespace pellora::protocol
