// Prints the program's path as the class library finds it, at start and again after a line on
// standard input.
#include <iostream>
#include <string>

#include "classes/SysUtils.h"

int main() {
  std::cout << ExeName().string() << std::endl;
  std::string line;
  std::getline(std::cin, line);
  std::cout << ExeName().string() << std::endl;
}
