// A fixture history log and ways to read the viewer's pages back, shared by
// the tests of the log and of its pages.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/expected_bytes.h"

// Record n of a fixture log: Pn beat Qn.
inline std::string record(int n) {
    const std::string p = "P" + std::to_string(n);
    return "Date: Mon Jan  1 00:00:00 2024\nPlayer 1: " + p + " | Score: 40\nPlayer 2: Q" +
           std::to_string(n) + " | Score: 24\nWinner: " + p + "\n------------------------\n";
}

// The log's text with every date replaced by "*", so records written at
// different seconds compare equal.
inline std::string withoutDates(const std::string& text) {
    return std::regex_replace(text, std::regex("Date: [^\r\n]*"), "Date: *");
}

// Records `from` to `to` of the fixture log, in file order.
inline std::string records(int from, int to) {
    std::string log;
    for (int n = from; n <= to; ++n) log += record(n);
    return log;
}

// The pages the viewer drew, in order. It clears once on entry and once per page.
inline std::vector<std::string> pagesShown(const std::string& output) {
    std::vector<std::string> pages;
    EXPECT_EQ(output.rfind(CLEAR + CLEAR, 0), 0u) << "no clear before the first page";
    std::size_t at = 2 * CLEAR.size();
    while (at < output.size()) {
        std::size_t next = output.find(CLEAR, at);
        if (next == std::string::npos) next = output.size();
        pages.push_back(output.substr(at, next - at));
        at = next + CLEAR.size();
    }
    return pages;
}

// The fixture records a page holds, by number, top to bottom.
inline std::vector<int> recordsOn(const std::string& page) {
    std::vector<int> shown;
    static const std::regex player1("Player 1: P([0-9]+) ");
    for (std::sregex_iterator it(page.begin(), page.end(), player1), end; it != end; ++it) {
        shown.push_back(std::stoi((*it)[1]));
    }
    return shown;
}
