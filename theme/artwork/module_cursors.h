// The cursors the add-on modules carry, drawn like the program's tool cursors: 32 x 32 pictures with alpha,
// black rimmed in white so they show on any picture, the hot spot where the action happens.
#pragma once

#include <QImage>

#include <span>
#include <string_view>

// The cursor ids a module carries: "mandrel" (135 the fractal pane, 136 the pane while the preview is
// computed) and "glimmet" (the custom area's resize and move cursors 171, 172, 174, 1054, 1057); none for
// another name.
std::span<const int> ModuleCursorIds(std::string_view module);
// The picture of one of a module's cursor ids and its hot spot; a null picture for an id it does not carry.
QImage DrawModuleCursor(std::string_view module, int id, int* hotX, int* hotY);
