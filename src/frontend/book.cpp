// Placeholder until the book lands.
#include "frontend/book.h"

void load_book() {}
bool book_choice() { return false; }
