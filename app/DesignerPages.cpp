// The designer's pages inside Panel0.
#include "app/ControlIds.h"
#include "app/Unit1.h"

namespace devudo {

// Fills the title and desktop-shortcut fields with preset texts. The labels get id 0, and their
// handles are not kept.
void TForm1::CreateDesignerPages() {
    HWND page = Panel0->Handle();
    HFONT font = FormFont();
    CreateLabel(page, 0, "Tytuł", 12, 16, font);
    ETytul = CreateEdit(page, IDC_ETYTUL, {76, 12, 393, 21}, font);
    SetControlText(ETytul, "Tarvelo Vostrel");
    CreateLabel(page, 0, "Nazwa skrótu na pulpicie", 12, 48, font);
    Esh = CreateEdit(page, IDC_ESH, {160, 44, 309, 21}, font);
    SetControlText(Esh, "Vostrel");
}

}  // namespace devudo
