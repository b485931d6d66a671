// A short tour of the library: what each module offers, in a few lines each.
#include <iostream>

#include "platform/strings.h"

int main() {
  std::cout << "zor runtime library\n";
  std::cout << "System code page: " << platform::GetSystemCodePage() << "\n";
  std::cout << "1/3 in the platform's general format: " << platform::FloatToStrGeneral(1.0L / 3) << "\n";
  return 0;
}
