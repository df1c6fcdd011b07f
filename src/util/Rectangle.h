// A rectangle for the plane tests of MathTool: centre and full size.
#pragma once

namespace liftoff {

/// A plain record: centre (x, y), full width w and full height h.
class Rectangle {
public:
    float x;
    float y;
    float w;
    float h;

    Rectangle(float x_, float y_, float w_, float h_) : x(x_), y(y_), w(w_), h(h_) {}
};

}  // namespace liftoff
