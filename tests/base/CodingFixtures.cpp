/*
 * Compiles the coding of three fixture types here, out of line.
 */
#include "CodingFixtures.h"

BC_CODING_INSTANTIATE(fixture::Inner);
BC_CODING_INSTANTIATE(fixture::AwardPoint);
BC_CODING_INSTANTIATE(fixture::Answer);
