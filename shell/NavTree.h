// The navigation tree: its nodes for the edition values in force, and the
// table that maps a node's key to the page it shows.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class QTreeWidget;

struct NavNode {
  QString key;
  QString text;
  QString parent; // empty for the root
};

// The nodes in build order, texts translated in the language in force.
QList<NavNode> navNodes();

// Fills `tree` (keys as Qt::UserRole data of column 0); the root is expanded,
// every other node collapsed.
void buildNavTree(QTreeWidget *tree);

struct NavTarget {
  QString page;
  std::optional<qint16> index; // ChangeIndex argument; none = only shown
};

// The page behind a key (exact and case-sensitive); nothing for the root, the
// group nodes and keys outside the fixed ranges.
std::optional<NavTarget> navTarget(const QString &key);

inline constexpr int NavKeyRole = 0x0100; // Qt::UserRole
