#include "app/Unit1.h"

namespace devudo {

void TForm1::DesignerStartUp() {}

}  // namespace devudo
