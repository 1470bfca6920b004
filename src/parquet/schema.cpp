/*
 * Walks a schema stored as a flat list, each group followed by its children, and produces one leaf
 * per child of the root, in the same order. A single cursor moves through the list; the repetition
 * of the elements passed on the way gives the level thresholds, and describe_leaf() then derives
 * width and signedness from the leaf's annotations. The column kind must be set before that call
 * for lists, since describe_leaf() reads it. Rejections specific to a column go through
 * unsupported(), which puts its name in the message.
 */
#include "parquet/schema.h"

#include "parquet/reader.h"

namespace parquet {

namespace {

using meta::Repetition;
using meta::SchemaElement;

// Never returns, so code after a call can rely on the rejected condition being ruled out, as when
// describe_leaf() dereferences the type it has just tested.
[[noreturn]] void unsupported(const std::string& column, const std::string& why)
{
    throw Error("column '" + column + "': " + why);
}

// An absent repetition counts as required, so such a field adds no definition level.
Repetition repetition_of(const SchemaElement& e)
{
    return e.repetition.value_or(Repetition::Required);
}

// Either annotation is enough; the two need not both be present.
bool is_list_annotated(const SchemaElement& e)
{
    return (e.converted_type && *e.converted_type == meta::kList)
           || (e.logical_type && e.logical_type->kind == meta::kLogicalList);
}

// Fills the leaf's physical type and annotation-derived fields.
void describe_leaf(const std::string& column, const SchemaElement& leaf, ColumnType& t)
{
    if (!leaf.type)
        unsupported(column, "leaf without a physical type");
    const int32_t physical = *leaf.type;
    // The number is not range-checked here; one outside the accepted types is rejected further
    // down, after this field is already set.
    t.physical = static_cast<PhysicalType>(physical);
    t.has_logical_type = leaf.logical_type.has_value();
    t.has_converted_type = leaf.converted_type.has_value();
    // In the tests below, 0 means no logical type and -1 no converted type.
    const int16_t logical = leaf.logical_type ? leaf.logical_type->kind : 0;
    const int32_t converted = leaf.converted_type.value_or(-1);

    if (physical == static_cast<int32_t>(PhysicalType::ByteArray)) {
        const bool text_logical = logical == 0 || logical == meta::kLogicalString
                                  || logical == meta::kLogicalEnum || logical == meta::kLogicalJson;
        const bool text_converted = converted == -1 || converted == meta::kUtf8
                                    || converted == meta::kEnum || converted == meta::kJson;
        // Both annotations must allow text, so a text logical type does not outweigh a converted
        // type of another kind. A byte array with no annotation at all passes as text.
        if (!text_logical || !text_converted)
            unsupported(column, "byte arrays that are not text");
        if (t.kind == ColumnKind::IntegerList)
            unsupported(column, "lists of strings");
        // Integer is the default kind that a flat column arrives with, so here it means undecided
        // and becomes String.
        t.kind = t.kind == ColumnKind::Integer ? ColumnKind::String : t.kind;
        t.bit_width = 0;
        t.is_signed = false;
        return;
    }
    if (physical == static_cast<int32_t>(PhysicalType::Double)) {
        if (logical != 0 || converted != -1)
            unsupported(column, "an annotated double");
        // The kind is left alone: a flat double stays Integer and a list of doubles stays
        // IntegerList, its values held as 64-bit patterns.
        t.bit_width = 64;
        t.is_signed = true;
        return;
    }
    if (physical != static_cast<int32_t>(PhysicalType::Int32)
        && physical != static_cast<int32_t>(PhysicalType::Int64))
        unsupported(column, "physical type " + std::to_string(physical)
                                + " is not an integer, double or string type");
    const int physical_width = physical == static_cast<int32_t>(PhysicalType::Int32) ? 32 : 64;
    // The converted type decides only when there is no logical type. Dates are settled before the
    // integer cases, which would reject their annotation.
    const bool is_date =
        logical == meta::kLogicalDate || (logical == 0 && converted == meta::kDate);
    if (is_date) {
        if (physical != static_cast<int32_t>(PhysicalType::Int32))
            unsupported(column, "a date that is not a 32-bit integer");
        t.is_date = true;
        t.bit_width = 32;
        t.is_signed = true;
        return;
    }
    // An integer logical type wins over any converted type, which is then not looked at.
    if (logical == meta::kLogicalInteger) {
        t.bit_width = leaf.logical_type->bit_width;
        t.is_signed = leaf.logical_type->is_signed;
    } else if (logical != 0) {
        unsupported(column, "integer annotation (logical type " + std::to_string(logical)
                                + ") is not a plain integer");
    } else if (converted >= meta::kUint8 && converted <= meta::kInt64) {
        // The codes run through the four unsigned widths, then the four signed ones. kInt16 lies 5
        // past kUint8, and 5 % 4 = 1 picks 16.
        static constexpr int widths[] = {8, 16, 32, 64};
        t.bit_width = widths[(converted - meta::kUint8) % 4];
        t.is_signed = converted >= meta::kInt8;
    } else if (converted != -1) {
        unsupported(column, "integer annotation (converted type " + std::to_string(converted)
                                + ") is not a plain integer");
    } else {
        t.bit_width = physical_width;
        t.is_signed = true;
    }
    // A logical width comes straight from the file, so it is checked here. Narrower than physical
    // is fine, such as 8 bits in an Int32; 64 bits in an Int32 is not.
    if ((t.bit_width != 8 && t.bit_width != 16 && t.bit_width != 32 && t.bit_width != 64)
        || t.bit_width > physical_width)
        unsupported(column, "integer width " + std::to_string(t.bit_width)
                                + " does not suit its physical type");
}

}  // namespace

// skip_unsupported covers only what describe_leaf() rejects in a top-level field that has a
// physical type. Unsupported groups and malformed structure throw either way.
std::vector<LeafColumn> interpret_schema(const std::vector<SchemaElement>& schema,
                                         bool skip_unsupported)
{
    if (schema.empty())
        throw Error("file metadata has an empty schema");
    const SchemaElement& root = schema[0];
    if (root.type)
        throw Error("schema root is not a group");
    std::vector<LeafColumn> leaves;
    size_t next = 1;
    // Hands out the next element and moves on. Every child is fetched through it, so a child count
    // larger than the list ends in an Error, not a read past the end.
    auto take = [&]() -> const SchemaElement& {
        if (next >= schema.size())
            throw Error("schema ends before all of its fields are listed");
        return schema[next++];
    };
    // A zero or negative child count skips the loop; any elements after the root are then caught
    // by the final check.
    for (int32_t c = 0; c < root.num_children; ++c) {
        const SchemaElement& top = take();
        LeafColumn leaf;
        leaf.name = top.name;
        leaf.path = {top.name};
        const Repetition top_rep = repetition_of(top);
        // An element without a physical type is a group.
        if (!top.type) {
            // A group: only a LIST of integers is understood.
            if (!is_list_annotated(top))
                unsupported(top.name, "nested groups other than lists");
            if (top_rep == Repetition::Repeated)
                unsupported(top.name, "a repeated list");
            if (top.num_children != 1)
                unsupported(top.name, "a list group must have exactly one child");
            const SchemaElement& repeated = take();
            if (repetition_of(repeated) != Repetition::Repeated)
                unsupported(top.name, "list child is not repeated");
            leaf.path.push_back(repeated.name);
            leaf.type.kind = ColumnKind::IntegerList;
            leaf.type.nullable = top_rep == Repetition::Optional;
            // Each optional or repeated step down adds one definition level. For an optional list
            // of optional integers, 0 is a null list, 1 an empty list, 2 a null element and 3 a
            // value; a required list starts one lower.
            leaf.def_row_present = leaf.type.nullable ? 1 : 0;
            leaf.def_element = leaf.def_row_present + 1;
            leaf.max_rep = 1;
            const SchemaElement* element = &repeated;
            // A repeated element with its own physical type is itself the list's element, which
            // then cannot be null.
            if (!repeated.type) {
                // Three-level form (or a legacy one-field struct): the element is the group's only
                // child.
                if (repeated.num_children != 1)
                    unsupported(top.name, "list elements that are not plain values");
                element = &take();
                if (!element->type)
                    unsupported(top.name, "nested lists or structs");
                // A second repeated step would need repetition levels above 1, and a column holds
                // only one level of lists.
                if (repetition_of(*element) == Repetition::Repeated)
                    unsupported(top.name, "nested repeated fields");
                leaf.path.push_back(element->name);
                leaf.type.element_nullable = repetition_of(*element) == Repetition::Optional;
            }
            leaf.max_def = leaf.def_element + (leaf.type.element_nullable ? 1 : 0);
            describe_leaf(top.name, *element, leaf.type);
        } else {
            if (top.num_children != 0)
                unsupported(top.name, "a primitive field with children");
            if (top_rep == Repetition::Repeated) {
                // A bare repeated value is a list of required elements.
                leaf.type.kind = ColumnKind::IntegerList;
                // Such a row is never null: level 0 means an empty list and level 1 an element.
                leaf.def_row_present = 0;
                leaf.def_element = 1;
                leaf.max_def = 1;
                leaf.max_rep = 1;
            } else {
                leaf.type.nullable = top_rep == Repetition::Optional;
                leaf.max_def = leaf.type.nullable ? 1 : 0;
                // For a flat column the thresholds coincide: an optional value is present at level
                // 1, a required one at level 0.
                leaf.def_row_present = leaf.max_def;
                leaf.def_element = leaf.max_def;
            }
            try {
                describe_leaf(top.name, top, leaf.type);
            } catch (const Error&) {
                if (!skip_unsupported)
                    throw;
                // The leaf is still added, so the result keeps one entry per top-level field. Its
                // type may be only partly filled in.
                leaf.skipped = true;
            }
        }
        leaves.push_back(std::move(leaf));
    }
    // Leftover elements mean the child counts and the list disagree, so the columns found cannot
    // be relied on.
    if (next != schema.size())
        throw Error("schema lists more fields than its root holds");
    return leaves;
}

}  // namespace parquet
