/*
 * Builds the error texts outside the class template, from plain strings; an empty survivor name
 * still gives a complete line.
 */
#include "core/singleton_component.h"

namespace singleton_detail {

std::string missingLine(const std::string& typeName) {
    return typeName + "をアタッチしているゲームオブジェクトがシーン内にありません";
}

std::string duplicateLine(const std::string& typeName, const std::string& survivorName) {
    return typeName +
           "は既に他のゲームオブジェクトにアタッチされているため、コンポーネントを破棄しました。"
           "アタッチされているゲームオブジェクトは" +
           survivorName + " です.";
}

}  // namespace singleton_detail
