// Checks on files the program wrote, shared by the end-to-end tests.
#pragma once

#include <string>
#include <vector>

// What the library reports on reading `file` back: the packet's load and parse findings and
// the /Info–XMP comparison, as "messageId(arguments)" lines. A packet the library wrote, with
// /Info in step, gives none. A file without a usable packet gives "packet not parsed".
std::vector<std::string> FindingsOnReading(const std::string& file);

// True when `text` contains `part`.
bool Contains(const std::string& text, const std::string& part);

// Copies a sample file of tests/data/cli to `target`.
void CopySample(const std::string& name, const std::string& target);
