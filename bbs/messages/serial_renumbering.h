// Keeps the message serials within their 16-bit field: the renumbering of
// formats/serial_renumbering.h carried out on the board's files, the
// new-mail marks, the offline-mail marks (KORVOQWK.DAT) and NEXTMSG moved
// with the serials.
//
// Crash-safe through KORVOSER.DAT: the plan, which holds the base's serials
// and every mark as they were, is on the disk before the first record
// changes; the headers, the user records, KORVOCFG.DAT and KORVOQWK.DAT
// then take the new values, and the file goes once they are on the disk.
// Writing the new values is the same whether it is done once or again, so
// a start that finds the file does it again from the file and no caller
// loses or gains new mail. A file keyed by serial follows the renumbering
// here, from the plan's moves.
#pragma once

namespace bbs {

// Renumbers the serials of the used slots from 1 in slot order, and logs
// it. False, with nothing changed, when the base holds more messages than
// the field leaves room for (said on the standard error).
bool RenumberSerials();
// At the start, before anything reads the serials: carries out a
// renumbering that the last run left unfinished.
void FinishRenumbering();

}  // namespace bbs
