#include "screens/thread/ReaderSanitizer.h"

#include "screens/thread/ReaderLinkHandler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString readScript(const char *path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString text = QString::fromUtf8(file.readAll());
    // The script goes into the page inline: a closing tag inside it would
    // end it early.
    if (text.isEmpty() || text.contains(QLatin1String("</script"), Qt::CaseInsensitive))
        return QString();
    return text;
}

// What a floor may hold. Everything else goes, its text kept (the text of
// script, style and the like goes too).
const char *const kConfig = R"JS(
var readerCleanConfig={
ALLOWED_TAGS:['a','abbr','acronym','address','b','bdi','bdo','big','blockquote','br','caption','center','cite',
'code','col','colgroup','dd','del','dfn','div','dl','dt','em','font','h1','h2','h3','h4','h5','h6','hr','i','img',
'ins','kbd','li','mark','ol','p','pre','q','rp','rt','ruby','s','samp','small','span','strike','strong','sub','sup',
'table','tbody','td','tfoot','th','thead','tr','tt','u','ul','var','wbr','video','source'],
ALLOWED_ATTR:['href','src','original','id','class','title','alt','width','height','align','valign','color','face',
'size','bgcolor','border','cellpadding','cellspacing','colspan','rowspan','nowrap','dir','lang','start','type',
'controls','summary','datetime','hspace','vspace'],
ALLOW_DATA_ATTR:false,ALLOW_ARIA_ATTR:false,ALLOW_UNKNOWN_PROTOCOLS:false,RETURN_DOM_FRAGMENT:true};
)JS";

// The page functions (see the header), and runs of the cleaning on sample
// floors in an inert document while the template loads: the sanitizer's
// first calls in a page run cold, and a spare page takes that cost before
// its thread is tapped, not on the way to the first floors. The script
// engine compiles the sanitizer's walk fully only after a few thousand
// nodes: after one round of forty floors a first page of a hundred was
// cleaned at some 6 us a node, after four rounds of a hundred at 4 us (the
// rounds take some 25 ms of the spare's load).
// A body's addresses resolve against the thread's address and must be http
// or https; links to the reader's pseudo-hosts go, but for the parsers'
// tap-to-load picture links ("http://showimg/<id>" before a picture of that
// id). An id stays only on such a picture.
const char *const kFunctions = R"JS(
var readerBase=document.baseURI;
function setBase(u){readerBase=String(u);}
var readerCleanBody=(function(P,config,pseudo){
var idForm=/^[0-9A-Za-z-]{1,64}$/;
function web(v){var u;try{u=new URL(v,readerBase);}catch(e){return null;}
return u.protocol==='http:'||u.protocol==='https:'?u:null;}
function tapToLoad(u){return u.protocol==='http:'&&u.hostname==='showimg'&&!u.port&&!u.username&&!u.search&&!u.hash
&&idForm.test(u.pathname.substring(1));}
if(P&&P.isSupported){
P.addHook('uponSanitizeAttribute',function(node,data){var n=data.attrName;
if(n==='href'||n==='src'||n==='original'){var u=web(data.attrValue);
if(!u||(pseudo.indexOf(u.hostname)>=0&&!(n==='href'&&node.nodeName==='A'&&tapToLoad(u)))){data.keepAttr=false;return;}
data.attrValue=u.href;}
else if(n==='id'&&!(node.nodeName==='IMG'&&idForm.test(data.attrValue)))data.keepAttr=false;});
return function(html){return P.sanitize(String(html),config);};}
return function(html){var f=document.createDocumentFragment();
f.appendChild(document.createTextNode(new DOMParser().parseFromString(String(html),'text/html').body.textContent));
return f;};
})(typeof DOMPurify==='undefined'?null:DOMPurify,readerCleanConfig,%1);
function cleanBody(html){return readerCleanBody(html);}
var readerCleanBodies=(function(P,config){
if(!P||!P.isSupported)return null;
var inert=document.createElement('template').content.ownerDocument;
var inPlace=Object.assign({},config,{IN_PLACE:true});
return function(slots,bodies,n){var box=inert.createElement('div'),wraps=[],i;
for(i=0;i<n;i++){var w=inert.createElement('div');w.innerHTML=String(bodies[i]);box.appendChild(w);wraps.push(w);}
P.sanitize(box,inPlace);
var kids=box.childNodes;if(kids.length!==n)return false;
for(i=0;i<n;i++)if(kids[i]!==wraps[i])return false;
for(i=0;i<n;i++){var s=slots[i],w=wraps[i];while(w.firstChild)s.appendChild(w.firstChild);}
return true;};
})(typeof DOMPurify==='undefined'?null:DOMPurify,readerCleanConfig);
function cleanBodies(slots,bodies){var n=Math.min(slots.length,bodies.length);
if(!n||(readerCleanBodies&&readerCleanBodies(slots,bodies,n)))return;
for(var i=0;i<n;i++)slots[i].appendChild(cleanBody(bodies[i]));}
(function(){var d=document.createElement('template').content.ownerDocument;
for(var k=0;k<4;k++){var s=[],b=[];for(var i=0;i<100;i++){s.push(d.createElement('div'));
b.push('<p>文字<br><img src="/a.png" original="/b.png"><a href="/c">链接</a></p><b>字</b><font color="red">字</font>');}
cleanBodies(s,b);}})();
)JS";

// What a post brings in is fetched only when the reader asks for it: media
// wait for a tap on their controls (no preload; the page keeps playback
// behind a user gesture), and while the settings keep pictures off, a
// picture the parsers did not see (the engine's parser reads more pictures
// into a body than theirs) goes behind a tap-to-load link as theirs do; its
// id is of a form no post keeps.
const char *const kFetchOnTap = R"JS(
var readerPictures=true,readerHeldPictures=0;
function setPictures(on){readerPictures=!!on;}
(function(P){if(!P||!P.isSupported)return;
P.addHook('afterSanitizeAttributes',function(n){
if(n.nodeName==='VIDEO'){n.setAttribute('preload','none');n.setAttribute('controls','');return;}
if(n.nodeName!=='IMG'||readerPictures||!n.hasAttribute('src')||!n.parentNode)return;
var id='held_'+(++readerHeldPictures);n.setAttribute('original',n.getAttribute('src'));n.removeAttribute('src');
n.id=id;var a=n.ownerDocument.createElement('a');a.className='append';a.href='http://showimg/'+id;
a.textContent='\u56fe\u7247\u8bbe\u7f6e\u4e0d\u4e0b\u8f7d\uff0c\u8bf7\u70b9\u51fb\u67e5\u770b';
n.parentNode.insertBefore(a,n);});
})(typeof DOMPurify==='undefined'?null:DOMPurify);
)JS";

} // namespace

QString ReaderSanitizer::purifierScript()
{
    static const QString script = [] {
        const QString installed = readScript(DRAVIK_PURIFY_INSTALLED);
        return installed.isNull() ? readScript(DRAVIK_PURIFY_COPY) : installed;
    }();
    return script;
}

QString ReaderSanitizer::script()
{
    const QString pseudo =
        QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(ReaderLinkHandler::pseudoHostNames()))
                              .toJson(QJsonDocument::Compact));
    return purifierScript() + QLatin1Char('\n') + QString::fromLatin1(kConfig)
        + QString::fromLatin1(kFunctions).arg(pseudo) + QString::fromLatin1(kFetchOnTap);
}

QString ReaderSanitizer::picturesScript(bool on)
{
    return on ? QStringLiteral("setPictures(true);") : QStringLiteral("setPictures(false);");
}
