// The matrix the editor applied last, kept in the module's settings (section "LastMatrix"): the link
// between the editor of the "_Custom" command and its apply step.
#pragma once

#include "modules/tumbril/convolution_matrix.h"

// The stored matrix with the defaults of a 3 x 3 box blur named "Blur"; stored sizes outside 1..5 are
// brought into that range.
ConvolutionMatrix ReadLastMatrix();
void WriteLastMatrix(const ConvolutionMatrix& matrix);
