// The settings window's eight categories and its search index. Choosing a search result shows
// its category and locates the element "setting-" + id.
import { shortcutKeywords } from "../shared/keyboard";
import { platformName } from "../shared/platform";
import { licenseKeywords } from "./licenses";

export type CategoryId =
  "appearance" | "general" | "position" | "editing" | "interaction" | "tools" | "privacy" | "about";

export interface Category {
  id: CategoryId;
  name: string;
  icon: string;
  description: string;
  keywords: string;
}

const keys = shortcutKeywords;

export const categories: readonly Category[] = [
  {
    id: "appearance",
    name: "外观",
    icon: "appearance",
    description: "选择灵动岛的颜色、材质与图标。",
    keywords: "材质 黑色 毛玻璃 液态玻璃",
  },
  {
    id: "general",
    name: "通用",
    icon: "settings",
    description: "随手记录，留在本机。",
    keywords: "Pellora 本地 自动保存 账号",
  },
  {
    id: "position",
    name: "位置与窗口",
    icon: "window",
    description: "停在顺手的位置，需要时再展开。",
    keywords: "顶部 左侧 右侧 贴边 置顶 浮窗 拖动 尺寸",
  },
  {
    id: "editing",
    name: "便笺与编辑",
    icon: "note",
    description: "文字、待办与图片，放在同一页。",
    keywords: "自动保存 粘贴 格式 列表 待办 图片 内容块",
  },
  {
    id: "interaction",
    name: "交互与快捷键",
    icon: "keyboard",
    description: "调整动画与全局快捷键。",
    keywords: `键盘 鼠标 圆点 排序 菜单 ${keys("Mod Alt Shift")} F10 ${keys("Esc")} 设置`,
  },
  {
    id: "tools",
    name: "快捷动作与工具",
    icon: "tools",
    description: "把正在看的内容，顺手放进便笺。",
    keywords: "粘贴 剪贴板 截图 拖入 本地 图片",
  },
  {
    id: "privacy",
    name: "隐私与数据",
    icon: "lock",
    description: "好好收起，也能随时找回。",
    keywords: "归档 最近删除 恢复 搜索 30 天 本地 存储",
  },
  {
    id: "about",
    name: "关于与更新",
    icon: "info",
    description: "给想法留一点空间。",
    keywords: `Pellora 版本 ${platformName}`,
  },
];

export const categoryById = (id: CategoryId): Category =>
  categories.find((category) => category.id === id) ?? categories[0]!;

export interface SearchItem {
  id: string;
  name: string;
  category: CategoryId;
  keywords: string;
}

type Row = [id: string, name: string, category: CategoryId, keywords: string];

// Index order is result order.
const rows: Row[] = [
  ["agent", "复制 Agent 安装提示词", "tools", "AI CLI Skill 技能 连接 配置 安装 更新 提示词"],
  ["find", "搜索便笺", "interaction", `Find ${keys("Mod")} F 查找 搜索 正文 标题 文件名 归档`],
  ["font", "便笺字体与字号", "editing", "字体 字号 大小 正文 标题 系统 恢复默认"],
  ["motion", "动画开关与速度", "interaction", "动画 开合 速度 过渡 减少动态效果 恢复默认"],
  ["compact", "灵动岛收起尺寸", "position", "宽度 高度 厚度 长度 大小 顶部 侧边 恢复默认"],
  ["licenses", "开源许可", "about", `${licenseKeywords()} 授权 版权`],
  ["startup", "开机启动", "general", `登录 ${platformName} 自动 启动`],
  ["daily", "日常使用", "general", "展开 灵动岛 点击 置顶 浮窗 自动保存 本地"],
  ["theme", "灵动岛外观", "appearance", "浅色 深色 黑色 配色 外观"],
  ["material", "玻璃材质", "appearance", "纯色 毛玻璃 液态玻璃 模糊 通透 回退 背景"],
  [
    "icon",
    "灵动岛图标",
    "appearance",
    "内置图标 静态 动画 图片 SVG emoji 表情 自定义 默认 月亮 小猫 爪印 星星 爱心 花朵 导入 " +
      "颜色 配色 HEX 取色 自动 书签 工作 代码 咖啡 游戏 幽灵 火苗",
  ],
  ["icon-size", "图标大小", "appearance", "灵动岛 图标尺寸 缩放 放大 缩小"],
  [
    "icon-motion",
    "图标重复动画",
    "appearance",
    "Pellora 手绘 墨迹 黑猫 晚安 橘猫 伸懒腰 蓝耳机 读书 暖暖 火苗 绒绒 小鸡 摇摆 企鹅 抱星 " +
      "幽灵 小幽灵 淡紫 探袋 举爪 暹罗 探头 蓝眼睛 Siamese 墨墨 跑动 小猫 纸箱 听歌 追星 打字 " +
      "小团子 小火苗 小鸡 小企鹅 鹦鹉 小马 循环 速度 动效 静止 减少动态效果",
  ],
  ["window", "展开便笺尺寸", "position", "停靠位置 顶部 左侧 右侧 记忆 尺寸 宽度 高度"],
  ["docking", "贴边与置顶", "position", "拖动 贴边 收起 自由 调整 大小 屏幕 浮窗 全屏"],
  [
    "saving",
    "书写与保存",
    "editing",
    "自动保存 待办 完成 划线 原位 粘贴到便笺 匹配样式 基本格式 列表",
  ],
  ["blocks", "内容块", "editing", "插入 斜杠 图片 加号 调整 顺序 六点 把手 /"],
  ["reveal-shortcut", "唤出 / 收起快捷键", "interaction", "全局 热键 键盘 快捷键 展开 绑定 冲突"],
  [
    "collect-shortcut",
    "剪贴板快速收集快捷键",
    "interaction",
    "全局 热键 键盘 快捷键 收集 文字 图片 新页 绑定 冲突",
  ],
  [
    "keys",
    "常用按键",
    "interaction",
    `${keys("Mod")} , ${keys("Esc Shift")} F10 ${keys("Alt")} 打开设置 关闭 浮层 圆点 菜单`,
  ],
  [
    "clipboard-shortcut",
    "唤出剪贴板历史快捷键",
    "interaction",
    `全局 热键 键盘 ${keys("Ctrl")} 反引号 Backquote 绑定 冲突`,
  ],
  [
    "clipboard-keys",
    "剪贴板历史操作",
    "interaction",
    `${keys("Enter Shift Mod")} C 1–9 0 粘贴到原应用 粘贴对应序号 数字粘贴 纯文本粘贴 仅复制 ` +
      `预览 F4 ${keys("Esc")} 连按 热键`,
  ],
  ["clipboard-limit", "剪贴板历史条数上限", "privacy", "保留 数量 容量 500 100 5000 清理 淘汰"],
  ["pages", "页面圆点", "interaction", "分页 切页 拖动 整理 排序 归档 取消"],
  ["links", "复制链接后提示打开", "tools", "链接 监听 关闭 开关 默认 浏览器 URL 域名 五秒 5秒"],
  ["collect", "剪贴板快速收集", "tools", "快速 收集 文字 图片 末尾 新页 托盘"],
  ["insert", "粘贴与拖入", "tools", `截图 本地 图片 拖入 粘贴 ${keys("Mod")} V`],
  ["archived", "已归档", "privacy", "归档 长期 保留 查阅 搜索 移回 恢复"],
  ["deleted", "最近删除", "privacy", "删除 30天 三十天 恢复 回收 清理"],
  [
    "storage",
    "本地存储",
    "privacy",
    "应用数据 便笺 图片 剪贴板历史 私有 目录 数据 隐私 账号 保存 路径",
  ],
  ["updates", "软件更新", "about", "自动 检查 下载 更新 重启 安装"],
  ["version", "应用信息", "about", `关于 Pellora 版本 ${platformName} 平台 更新`],
];

export const searchIndex: readonly SearchItem[] = rows.map(([id, name, category, keywords]) => ({
  id,
  name,
  category,
  keywords,
}));

const lower = (text: string) => text.toLocaleLowerCase();

// Every token of the trimmed text must occur in the item's name, keywords or category name.
export function searchSettings(text: string, index: readonly SearchItem[] = searchIndex) {
  const tokens = lower(text.trim())
    .split(/\s+/u)
    .filter((token) => token !== "");
  if (tokens.length === 0) return [];
  return index.filter((item) => {
    const haystack = lower(`${item.name} ${item.keywords} ${categoryById(item.category).name}`);
    return tokens.every((token) => haystack.includes(token));
  });
}
