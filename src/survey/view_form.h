// The forms a view of the area is shown in.
#pragma once

namespace tavlorn {

enum class ViewForm { kNone, kText, kJson, kHtml, kAtom };

}  // namespace tavlorn
