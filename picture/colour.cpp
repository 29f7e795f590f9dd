#include "picture/colour.h"

namespace picture {

QColorSpace ColourSpaceOfNclx(int primaries, int transfer) {
  QColorSpace::TransferFunction function;
  float gamma = 0;
  switch (transfer) {
    case 1: case 6: case 13: case 14: case 15:  // BT.709 and its kin: close to sRGB's curve
      function = QColorSpace::TransferFunction::SRgb;
      break;
    case 4:
      function = QColorSpace::TransferFunction::Gamma, gamma = 2.2f;
      break;
    case 5:
      function = QColorSpace::TransferFunction::Gamma, gamma = 2.8f;
      break;
    case 8:
      function = QColorSpace::TransferFunction::Linear;
      break;
    default:  // unspecified, or HDR curves (PQ, HLG) that an sRGB screen cannot show as such
      return {};
  }
  switch (primaries) {
    case 1:
      return QColorSpace(QColorSpace::Primaries::SRgb, function, gamma);
    case 12:  // Display P3, as phones take photographs
      return QColorSpace(QColorSpace::Primaries::DciP3D65, function, gamma);
    case 9:  // BT.2020
      return QColorSpace(QPointF(0.3127, 0.3290), QPointF(0.708, 0.292), QPointF(0.170, 0.797),
                         QPointF(0.131, 0.046), function, gamma);
    default:
      return {};
  }
}

void ConvertToSrgb(QImage& picture) {
  const QColorSpace space = picture.colorSpace();
  if (!space.isValid() || space == QColorSpace::SRgb) return;
  picture.convertToColorSpace(QColorSpace::SRgb);
}

}  // namespace picture
