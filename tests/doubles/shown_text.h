// The board's texts that many dialogue tests wait for, and the small
// readings of what a caller was shown.
#pragma once

#include <cstddef>
#include <string>

namespace doubles {

inline const std::string kLine = "\r\r\n\r";  // what follows every line the board shows
inline const std::string kMenuPrompt = " Menu:=[ +,A,B,C,D,E,F,G,I,L,M,N,O,P,Q,R,S,U,W,X,Y,? ]=> ";
inline const std::string kSysopPrompt = " S-Menu:=[ A,B,C,D,E,F,G,K,L,M,N,P,R,S,T,U,V,X,Z,$,? ]=> ";
inline const std::string kFilePrompt = " Command [ D,G,L,Q,R,U,V,X,? ] => ";
inline const std::string kPagePrompt = "==(S)top==(N)onstop==(P)ause==(CR)/Cont==";
inline const std::string kAnyKey = "Press any key to continue .....";
inline const std::string kLongKey = "Press any key to continue ................";

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What follows the first `mark` ("" without one).
std::string After(const std::string& text, const std::string& mark);
// What follows the last `mark` ("" without one).
std::string AfterLast(const std::string& text, const std::string& mark);
// How often `part` stands in `text`, overlaps counted.
std::size_t Count(const std::string& text, const std::string& part);
// Line `n` (from 0) of a text file with CR LF line ends ("" past its end).
std::string FileLine(const std::string& text, int n);

}  // namespace doubles
