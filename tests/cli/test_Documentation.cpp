// The man page and the bash completion against the program's own --help: every command and
// every option --help shows is documented and completed, and the man page documents no option
// that does not exist.
#include "CliChecks.h"
#include "CliRunner.h"
#include "PdfBuilder.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace {

// Collects the long option names in text, without their leading dashes. The dash argument is a
// regex fragment, since help text writes a plain "-" and the man page an escaped one; inner dashes
// are turned back into "-" so both sets compare equal: \-\-dry\-run gives "dry-run".
std::set<std::string> LongOptions(const std::string& text, const std::string& dash) {
    std::set<std::string> found;
    std::regex pattern(dash + dash + "([a-z][a-z]*((" + dash + ")[a-z]+)*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern);
         it != std::sregex_iterator();
         ++it) {
        found.insert(std::regex_replace((*it)[1].str(), std::regex(dash), "-"));
    }
    return found;
}

// The result keeps start itself and stops before end. A missing start gives an empty string, a
// missing end everything up to the end of text.
std::string Section(const std::string& text, const std::string& start, const std::string& end) {
    std::size_t from = text.find(start);
    if (from == std::string::npos) {
        return std::string();
    }
    std::size_t to = text.find(end, from + start.size());
    return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

std::vector<std::string> Commands() {
    std::string help = RunCli({"--help"}).out;
    std::string listed = Section(help, "Commands:\n", "\n\n");
    std::vector<std::string> names;
    // The newline kept from the heading lets the first command match; deeper-indented continuation
    // lines do not, as a letter must follow exactly two spaces.
    std::regex line("\n  ([a-z]+) ");
    for (auto it = std::sregex_iterator(listed.begin(), listed.end(), line);
         it != std::sregex_iterator();
         ++it) {
        names.push_back((*it)[1].str());
    }
    return names;
}

} // namespace

TEST(TheManPageAndCompletion, MatchTheHelpOfEveryCommand) {
    std::string man = ReadFile(std::string(PDFXMP_SOURCE_DIR) + "/docs/pdfxmp.1");
    std::string completion = ReadFile(std::string(PDFXMP_SOURCE_DIR) + "/completions/pdfxmp.bash");
    ASSERT_FALSE(man.empty());
    std::string manCommands = Section(man, ".SH COMMANDS", "\n.SH ");
    std::set<std::string> manOptions = LongOptions(Section(man, ".SH OPTIONS", "\n.SH "), "\\\\-");
    std::vector<std::string> commands = Commands();
    // With no names parsed, the loop below would check nothing.
    ASSERT_FALSE(commands.empty());
    // The loop reads only each command's own help, so this one is entered by hand for the reverse
    // check at the end.
    std::set<std::string> helpOptions = {"version"};
    for (const std::string& command : commands) {
        SCOPED_TRACE(command);
        // The newline makes the whole name match, not just a prefix of a longer one.
        EXPECT_TRUE(Contains(manCommands, ".B " + command + "\n")) << "not in the man page";
        EXPECT_TRUE(Contains(completion, command)) << "not in the completion";
        RunResult help = RunCli({command, "--help"});
        ASSERT_EQ(help.exitCode, 0);
        for (const std::string& option : LongOptions(Section(help.out, "Options:", "\n\n"), "-")) {
            helpOptions.insert(option);
            EXPECT_EQ(manOptions.count(option), 1u) << "--" << option << " not in the man page";
            EXPECT_TRUE(Contains(completion, "--" + option)) << "--" << option << " not completed";
        }
    }
    // The reverse direction: an option passes when at least one command's help shows it.
    for (const std::string& option : manOptions) {
        EXPECT_EQ(helpOptions.count(option), 1u) << "the man page documents --" << option;
    }
}

namespace {

// The options the completion offers after `command`: its line `command) options="..."` with
// the shared lists it names spelled out.
std::string CompletedOptions(const std::string& completion, const std::string& command) {
    std::smatch match;
    std::string line;
    if (std::regex_search(
            completion, match, std::regex("\\n\\s*" + command + "\\) options=\"([^\"]*)\""))) {
        line = match[1].str();
    } else {
        line = "$common"; // the default for a command without a line of its own
    }
    for (const char* list : {"common", "writing", "inputs"}) {
        std::smatch shared;
        if (std::regex_search(
                completion, shared, std::regex(std::string("local ") + list + "=\"([^\"]*)\""))) {
            line = std::regex_replace(line, std::regex(std::string("\\$") + list), shared[1].str());
        }
    }
    return line + " ";
}

} // namespace

TEST(TheCompletion, OffersEachCommandItsOwnOptions) {
    const std::string completion =
        ReadFile(std::string(PDFXMP_SOURCE_DIR) + "/completions/pdfxmp.bash");
    for (const std::string& command : Commands()) {
        SCOPED_TRACE(command);
        const std::string offered = CompletedOptions(completion, command);
        RunResult help = RunCli({command, "--help"});
        for (const std::string& option : LongOptions(Section(help.out, "Options:", "\n\n"), "-")) {
            if (option == "help" || option == "version") {
                continue;
            }
            EXPECT_TRUE(Contains(offered, "--" + option + " ") ||
                        Contains(offered, "--" + option + "= "))
                << "--" << option << " not offered after " << command;
        }
    }
}

// A command's --help speaks only of options the command takes (set and regen once described
// --check, which they refuse), and its exit status says what 1 means (revert, which exits 0 or
// 2 only, has no 1 to explain).
TEST(TheHelpOfEachCommand, NamesOnlyOptionsItTakes) {
    for (const std::string& command : Commands()) {
        SCOPED_TRACE(command);
        const RunResult help = RunCli({command, "--help"});
        const std::set<std::string> taken = LongOptions(Section(help.out, "Options:", "\n\n"), "-");
        for (const std::string& option : LongOptions(help.out, "-")) {
            EXPECT_EQ(taken.count(option) + (option == "version" ? 1 : 0), 1u)
                << "--" << option << " is mentioned but not taken";
        }
        EXPECT_TRUE(Contains(help.out, "Exit status: 0 ")) << help.out;
        if (command != "revert") {
            EXPECT_TRUE(Contains(help.out, ", 1 ") || Contains(help.out, "; 1 ")) << help.out;
        }
    }
}
