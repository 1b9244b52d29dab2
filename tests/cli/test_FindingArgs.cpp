// A finding's arguments read back exactly as they were given, whatever the characters.
#include "jobs/FindingArgs.h"

#include <gtest/gtest.h>

#include <set>

using pdfxmp::cli::FindingArgs;
using Args = std::vector<FindingArgs::Arg>;

namespace {

std::wstring Of(std::initializer_list<std::uint32_t> codes) {
    std::wstring text;
    for (const std::uint32_t code : codes) {
        text += static_cast<wchar_t>(code);
    }
    return text;
}

} // namespace

TEST(FindingArguments, ReadBackAsGivenWithAndWithoutValues) {
    const struct {
        const char* name;
        Args args;
    } rows[] = {
        {"none", {}},
        {"an empty text", {std::wstring()}},
        {"no value", {std::nullopt}},
        {"a short name", {L"ex:e123"}},
        {"a long text", {std::wstring(300, L'x')}},
        {"three, the middle one without a value", {L"dc:title", std::nullopt, L""}},
        {"two characters and four bytes", {L"\u00e9\u4e2d\U0001F600"}},
        {"a zero character", {Of({'a', 0, 'b'})}},
        {"a lone surrogate and the first value past Unicode", {Of({0xD800, 0x110000})}},
        {"the largest and a negative wide character", {Of({0x7FFFFFFF, 0xFFFFFFFF})}},
        {"a byte of value FF read as a character", {Of({0xFF}), std::nullopt}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const FindingArgs args(row.args);
        EXPECT_EQ(args.size(), row.args.size());
        EXPECT_EQ(args.ToVector(), row.args);
        Args iterated;
        for (const FindingArgs::Arg& arg : args) {
            iterated.push_back(arg);
        }
        EXPECT_EQ(iterated, row.args);
    }
}

TEST(FindingArguments, AreEqualOnlyForTheSameArguments) {
    // No value, an empty text and no argument at all are three different things, and each
    // argument list is one key of a set (the merge of a fix's two validations relies on it).
    const std::set<FindingArgs> keys = {FindingArgs{},
                                        FindingArgs{std::nullopt},
                                        FindingArgs{std::wstring()},
                                        FindingArgs{L"a", L"b"},
                                        FindingArgs{L"ab"}};
    EXPECT_EQ(keys.size(), 5u);
    FindingArgs pushed;
    pushed.push_back(L"a");
    pushed.push_back(static_cast<const wchar_t*>(nullptr));
    EXPECT_EQ(pushed, (FindingArgs{L"a", std::nullopt}));
    EXPECT_THROW(pushed.at(2), std::out_of_range);
}
