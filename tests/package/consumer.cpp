// A program outside the tree, built against the installed package.

#include <tarvon/tarvon.hpp>

#include <cstdint>

int main()
{
    const fxpDataTypeProp type(true, 8, 4);
    const fxpDataTypeProp real = fxpDataTypeProp::doubleDataType();
    const fxpOperationChoices choices{FXP_ROUNDING_NEAREST, FXP_OVERFLOW_SATURATE};
    const double value = 2.5;
    std::int8_t stored = 0;
    fxpScConvert(nullptr, &stored, &type, &value, &real, &choices);
    return stored == 40 ? 0 : 1;
}
