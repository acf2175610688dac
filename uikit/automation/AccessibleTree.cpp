/*
 * Gets the window's accessibility interface and walks its children depth-first. One JSON object is
 * appended per node before that node's children, so the array is in pre-order and each entry's
 * depth places it in the tree. The window's own node is not listed; its direct children have depth
 * 0.
 */
#include "uikit/automation/AccessibleTree.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QWidget>

namespace uikit {

namespace {

// Deep enough for every layout; a cycle in a broken interface cannot recurse forever.
constexpr int kMaxDepth = 64;

void Walk(QAccessibleInterface* node, int depth, Json::Value* out) {
    // An invalid or too-deep node is dropped together with its whole subtree; depth 65 is the
    // first level cut.
    if (node == nullptr || !node->isValid() || depth > kMaxDepth) {
        return;
    }
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    const QAccessible::State state = node->state();
    Json::Value entry(Json::objectValue);
    entry["control"] = node->object() != nullptr ? node->object()->objectName().toStdString() : "";
    // valueToKey returns null for a role value the enum does not name, and that is stored as "".
    const char* role = roles.valueToKey(node->role());
    entry["role"] = role != nullptr ? role : "";
    entry["name"] = node->text(QAccessible::Name).toStdString();
    entry["description"] = node->text(QAccessible::Description).toStdString();
    entry["focusable"] = static_cast<bool>(state.focusable);
    entry["visible"] = !state.invisible;
    entry["depth"] = depth;
    out->append(entry);
    for (int i = 0; i < node->childCount(); ++i) {
        Walk(node->child(i), depth + 1, out);
    }
}

}  // namespace

Json::Value DescribeAccessibleTree(QWidget* window) {
    Json::Value nodes(Json::arrayValue);
    QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window);
    if (root != nullptr) {
        for (int i = 0; i < root->childCount(); ++i) {
            Walk(root->child(i), 0, &nodes);
        }
    }
    return nodes;
}

}  // namespace uikit
