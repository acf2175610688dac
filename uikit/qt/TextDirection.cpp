#include "uikit/qt/TextDirection.h"

namespace uikit {

Qt::LayoutDirection DirectionOfLanguage(const std::string& code) {
    return code == "ar" ? Qt::RightToLeft : Qt::LeftToRight;
}

}  // namespace uikit
