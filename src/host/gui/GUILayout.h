// The immediate-mode GUI's automatic layout: controls placed one after another in horizontal and
// vertical groups, scroll views and windows. See GUI.h for passes, recording and scripted input.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/gui/GUI.h"

namespace liftoff::host {

using GUILayoutOptions = std::initializer_list<GUILayoutOption>;

/// Static layout controls.
class GUILayout {
public:
    static GUILayoutOption Width(float width) { return {GUILayoutOption::Kind::Width, width}; }
    static GUILayoutOption Height(float height) { return {GUILayoutOption::Kind::Height, height}; }
    static GUILayoutOption MaxWidth(float width) { return {GUILayoutOption::Kind::MaxWidth, width}; }

    static void Label(const std::string& text, GUILayoutOptions options = {});
    static void Label(const std::string& text, const GUIStyle& style, GUILayoutOptions options = {});
    /// True in the pass in which the button was clicked.
    static bool Button(const GUIContent& content, GUILayoutOptions options = {});
    static bool Button(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
    /// The toggle's new state.
    static bool Toggle(bool value, const std::string& text, GUILayoutOptions options = {});
    static bool Toggle(bool value, const std::string& text, const GUIStyle& style, GUILayoutOptions options = {});
    static void Box(const GUIContent& content, GUILayoutOptions options = {});
    static void Box(const GUIContent& content, const GUIStyle& style, GUILayoutOptions options = {});
    /// The field's text after this pass's typing.
    static std::string TextField(const std::string& text, const GUIStyle& style, GUILayoutOptions options = {});
    static std::string TextField(const std::string& text, GUILayoutOptions options = {});
    static void Space(float pixels);
    /// The entry selected after this pass's click.
    static int Toolbar(int selected, const std::vector<std::string>& texts, GUILayoutOptions options = {});
    static int SelectionGrid(int selected, const std::vector<std::string>& texts, int xCount, const GUIStyle& style,
                             GUILayoutOptions options = {});

    static void BeginHorizontal(GUILayoutOptions options = {});
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions options = {});
    static void BeginVertical(const GUIStyle& style, GUILayoutOptions options = {});
    static void BeginVertical(const std::string& styleName, GUILayoutOptions options = {});
    static void EndVertical();
    /// The scroll position after this pass (the given one: the headless host does not scroll).
    static Vector2 BeginScrollView(Vector2 scrollPosition, GUILayoutOptions options = {});
    static void EndScrollView();

    /// A window with contents drawn by `func(id)`; returns its rectangle after dragging.
    static Rect Window(int id, Rect screenRect, const std::function<void(int)>& func, const std::string& text,
                       GUILayoutOptions options = {});
};

/// Layout queries.
class GUILayoutUtility {
public:
    /// The rectangle of the last laid-out control: its width and height options (0 when not given).
    static Rect GetLastRect();
};

}  // namespace liftoff::host
