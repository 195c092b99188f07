// What a failed page save means to the user: whether waiting can mend it, and why it failed, in
// words they can act on. The host's refusals arrive as its plain sentences: the store's own
// refusals of a page (the document's rules, its limits, images and files it cannot vouch for, a
// page that left the daily list or changed under it) stay refused however often the same page is
// sent again; everything else (another program holding the database, a full disk, a file system
// turned read-only, an update being installed) passes with time.

export interface SaveFailure {
  // Sending the same page again cannot succeed: only another edit of it can.
  lasting: boolean;
  // Why, in a few words, for the status line and the exit's message.
  reason: string;
}

const LASTING = new Set([
  "无法保存此页面版本或内容",
  "文档超过当前保存限额",
  "无效文档节点",
  "未知文档字段",
  "文档结构无效",
  "无效文字节点",
  "无效文字属性",
  "无效节点属性",
  "无效块身份",
  "未知节点属性",
  "无效标题等级",
  "无效待办状态",
  "无效便笺链接",
  "无效文件引用",
  "图片尚未完整落盘",
  "无效图片显示尺寸",
  "无效图片说明",
  "无效格式位置",
  "无效文字格式",
  "不支持的文字格式",
  "无效子节点",
  "叶节点不能包含内容",
  "文档容器不能为空",
  "列表项必须以段落开始",
  "无效保存请求",
  "无效图片标识",
  "图片资产不存在",
  "图片资产损坏",
  "图片资产校验失败",
  "文件尚未登记，不能保存引用",
  "页面已移出日常便笺，旧保存已拒绝",
  "页面版本冲突；请保留当前内容并重新打开检查",
  "Only local images may be saved",
]);

// The passing causes that the host reports in the database's or the system's own words.
const PASSING: [RegExp, string][] = [
  [/locked|busy/i, "数据库正被另一程序占用"],
  [/disk is full|no space left|quota/i, "磁盘空间已满"],
  [/read-?only/i, "数据目录只能读取，不能写入"],
];

export function saveFailure(error: unknown): SaveFailure {
  const text = (error instanceof Error ? error.message : String(error))
    .replace(/^Error: /, "")
    .trim();
  if (LASTING.has(text)) return { lasting: true, reason: text };
  const known = PASSING.find(([pattern]) => pattern.test(text));
  if (known) return { lasting: false, reason: known[1] };
  const chinese = /[\u4e00-\u9fff]/.test(text);
  return { lasting: false, reason: chinese ? text.replace(/[。.]$/, "") : "本地数据暂时无法写入" };
}
