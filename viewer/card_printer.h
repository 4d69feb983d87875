// Printing the cards as index cards, five by three inches each, as many to a
// page as fit, on a printer or into a PDF file.
#pragma once

class QPrinter;
class card_model;

// false when the printer could not be started or the page not written.
bool print_cards(QPrinter& printer, const card_model& model);
