#pragma once

// The records of the option menu: one line each, bound to a value that lives
// in the scene and is written directly.

#include <cstddef>
#include <string>
#include <vector>

enum class MenuItemKind : int { Toggle = 3, Choice = 4, Slider = 5 };

inline constexpr int kNoHotKey = -1;
inline constexpr std::size_t kMaxLabelLength = 50;  // Toggle and Slider labels
inline constexpr std::size_t kMaxChoiceLength = 70; // Choice labels and entries

struct MenuChoice {
    std::string text;
    int value = 0;
};

struct MenuItem {
    std::string label;
    int hotKey = kNoHotKey; // virtual-key code
    MenuItemKind kind = MenuItemKind::Toggle;
    int* boundInt = nullptr;     // Toggle, Choice; may be null
    float* boundFloat = nullptr; // Slider; may be null
    std::vector<MenuChoice> choices;
    int selectedChoice = 0;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float position = 0.0f; // 0..1 along minimum..maximum

    float SliderValue() const { return minimum + (maximum - minimum) * position; }
};
