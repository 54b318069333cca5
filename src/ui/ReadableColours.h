#pragma once
#include <QColor>
#include <QImage>

namespace alertwell {

// How far apart two colours are to the eye: the ratio of their relative
// luminances (each plus 0.05), from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

// True when light text reads better on `background` than dark text does.
bool IsDarkFace(const QColor& background);

// `wanted` when it reads on `background` at `ratio`:1 or better; else the
// same hue made lighter on a dark background (darker on a light one) until
// it does. The designed colours stay on the light faces they were chosen for.
QColor ReadableOn(const QColor& wanted, const QColor& background, double ratio = 4.5);

// A drawn picture for a button face of `background`. On a light face it is
// as drawn; on a dark one each colour that hardly stands out from the face
// is made readable on it as ReadableOn does (dark blue becomes light blue),
// alpha kept.
QImage PictureOnFace(const QImage& picture, const QColor& background);

}  // namespace alertwell
