// A circle for the plane tests of MathTool.
#pragma once

namespace liftoff {

/// A plain record: centre (x, y) and radius r.
class Circle {
public:
    float x;
    float y;
    float r;

    Circle(float x_, float y_, float r_) : x(x_), y(y_), r(r_) {}
};

}  // namespace liftoff
