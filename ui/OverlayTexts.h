#pragma once

// Fixed texts of the overlay and the help screen.

#include <array>
#include <cstddef>

// Joins two string literals at compile time.
template <std::size_t A, std::size_t B>
constexpr std::array<char, A + B - 1> JoinText(const char (&a)[A], const char (&b)[B]) {
    std::array<char, A + B - 1> out{};
    for (std::size_t i = 0; i + 1 < A; ++i) {
        out[i] = a[i];
    }
    for (std::size_t i = 0; i < B; ++i) {
        out[A - 1 + i] = b[i];
    }
    return out;
}

// Shown by the credits and the help screen.
inline constexpr char kHomepageAddress[] = "orvanta.example.org";
inline constexpr auto kHomepageLine = JoinText("Visit my homepage: ", kHomepageAddress);
inline constexpr auto kProgrammerLine = JoinText("Programmer: Dravic - ", kHomepageAddress);
inline constexpr char kCreatedByLine[] = "Created by Dravic";
inline constexpr char kProgramLine[] = "Program: Orvanta";

struct HelpLine {
    int row;
    const char* text;
};

// The key list, column 10, second glyph bank.
inline constexpr HelpLine kHelpKeyLines[] = {
    {5, "Pouzivane klavesy:"},
    {6, "F1 - menu"},
    {7, "F12 - screenshot"},
    {8, "P - prehrava od zaciatku, resetuje vypocet priemerneho fps"},
    {9, "O - prehrava od asteroidu"},
    {10, "M - 2 krat rychlejsie"},
    {11, "N - pretaca naspat"},
    {12, "F9 - ak sa stlaci, tak sa na konci zapise priemerne fps"},
    {13, "H - help"},
    {14, "mys, tlacitka na mysi - pohyb"},
    {15, "sipky,Page Up,Page Down,A,D,W,S,home,end,delete,insert - pohyb"},
    {16, "shift - pomaly alebo rychli pohyb"},
    {17, "R - reset kamery"},
    {18, "F4 - prepina do/z fullscreen"},
};
